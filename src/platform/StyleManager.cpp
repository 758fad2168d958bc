#include "StyleManager.h"

#include "MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

struct CarriedStyle
{
    QString name;
    QString path;
};

const QString styleFolder = u":/items/VCLSTYLE"_s;

QString nameInSheet(const QString &path)
{
    QFile sheet(path);
    if (!sheet.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression header(uR"(^\s*/\*\s*Style:\s*(.*?)\s*\*/)"_s);
    const QRegularExpressionMatch match = header.match(QString::fromUtf8(sheet.readLine()));
    return match.hasMatch() ? match.captured(1) : QString();
}

std::vector<CarriedStyle> carriedStyles()
{
    std::vector<CarriedStyle> styles;
    const QDir folder(styleFolder);
    for (const QString &entry : folder.entryList(QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(entry);
        if (QString name = nameInSheet(path); !name.isEmpty())
            styles.push_back({ std::move(name), path });
    }
    return styles;
}

QString &activeStyleName()
{
    static QString name;
    return name;
}

QString &standardStyleName()
{
    static QString name;
    return name;
}

} // namespace

bool StyleManager::TrySetStyle(QStringView name, bool showErrorDialog)
{
    for (const CarriedStyle &style : carriedStyles()) {
        if (style.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QFile sheet(style.path);
        if (!sheet.open(QIODevice::ReadOnly))
            break;
        if (standardStyleName().isEmpty())
            standardStyleName() = QApplication::style()->name();
        // Style sheets are drawn most faithfully over Fusion, whatever the desktop's own style.
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
        activeStyleName() = style.name;
        return true;
    }
    if (showErrorDialog) {
        MessageBox::show(nullptr, QMessageBox::Critical, u"Error"_s,
            u"Style '"_s + name + u"' not found"_s, QMessageBox::Close, QMessageBox::Close);
    }
    return false;
}

QStringList StyleManager::StyleNames()
{
    QStringList names;
    for (const CarriedStyle &style : carriedStyles())
        names.append(style.name);
    return names;
}

QString StyleManager::ActiveStyleName()
{
    return activeStyleName();
}

void StyleManager::ResetToStandardLook()
{
    qApp->setStyleSheet(QString());
    if (!standardStyleName().isEmpty())
        QApplication::setStyle(QStyleFactory::create(standardStyleName()));
    activeStyleName().clear();
}

} // namespace Platform
