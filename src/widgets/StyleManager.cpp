#include "StyleManager.h"

#include <QApplication>
#include <QByteArray>
#include <QFont>
#include <QList>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Widgets {

namespace {

QString &activeName()
{
    static QString name;
    return name;
}

QString &standardName()
{
    static QString name;
    return name;
}

// The fonts the program set for widget classes.
QList<std::pair<QByteArray, QFont>> &kindFonts()
{
    static QList<std::pair<QByteArray, QFont>> fonts;
    return fonts;
}

// Setting a style, and so setting or clearing a style sheet, resets the fonts of widget classes
// to the platform theme's (Windows has its own for item views and status bars): the program's
// are set again.
template<typename Change> void keepingFonts(Change change)
{
    change();
    for (const auto &[kind, font] : std::as_const(kindFonts()))
        QApplication::setFont(font, kind.constData());
}

void setStyleKeepingFonts(const QString &name)
{
    keepingFonts([&name] { QApplication::setStyle(QStyleFactory::create(name)); });
}

void setStyleSheetKeepingFonts(const QString &sheet)
{
    keepingFonts([&sheet] { qApp->setStyleSheet(sheet); });
}

} // namespace

void StyleManager::applyStyleSheet(const QString &name, const QString &sheet)
{
    if (standardName().isEmpty())
        standardName() = QApplication::style()->name();
    // Style sheets are drawn most faithfully over Fusion, whatever the desktop's own style.
    if (QApplication::style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        setStyleKeepingFonts(u"Fusion"_s);
    // Named first: widgets that ask while the sheet is being applied hear of the new look.
    activeName() = name;
    setStyleSheetKeepingFonts(sheet);
}

QString StyleManager::activeStyleName()
{
    return activeName();
}

void StyleManager::resetToStandardLook()
{
    activeName().clear();
    if (!qApp->styleSheet().isEmpty())
        setStyleSheetKeepingFonts(QString());
    if (!standardName().isEmpty()
        && QApplication::style()->name().compare(standardName(), Qt::CaseInsensitive) != 0)
        setStyleKeepingFonts(standardName());
}

void StyleManager::setFontOfKinds(const QFont &font, std::initializer_list<const char *> kinds)
{
    for (const char *kind : kinds) {
        auto &fonts = kindFonts();
        const auto known = std::find_if(fonts.begin(), fonts.end(),
            [kind](const std::pair<QByteArray, QFont> &entry) { return entry.first == kind; });
        if (known != fonts.end())
            known->second = font;
        else
            fonts.append({ QByteArray(kind), font });
        QApplication::setFont(font, kind);
    }
}

} // namespace Widgets
