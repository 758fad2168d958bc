#include "StyleManager.h"

#include <QApplication>
#include <QFont>
#include <QList>
#include <QStyle>
#include <QStyleFactory>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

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

// The kinds of controls Qt keeps fonts of its own for.
constexpr const char *fontKinds[] = { "QMenu", "QMenuBar", "QMenuItem", "QMessageBox", "QLabel",
    "QTipLabel", "QTitleBar", "QStatusBar", "QMdiSubWindowTitleBar", "QDockWidgetTitle",
    "QPushButton", "QCheckBox", "QRadioButton", "QToolButton", "QAbstractItemView", "QListView",
    "QHeaderView", "QListBox", "QComboMenuItem", "QComboLineEdit", "QSmallFont", "QMiniFont" };

// A new style makes Qt take those fonts from the desktop again (Windows has its own for lists and
// status bars), undoing the ones the program set: they are put back.
void setStyleKeepingFonts(const QString &name)
{
    QList<std::pair<const char *, QFont>> fonts;
    for (const char *kind : fontKinds)
        fonts.append({ kind, QApplication::font(kind) });
    QApplication::setStyle(QStyleFactory::create(name));
    for (const auto &[kind, font] : std::as_const(fonts))
        QApplication::setFont(font, kind);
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
    qApp->setStyleSheet(sheet);
}

QString StyleManager::activeStyleName()
{
    return activeName();
}

void StyleManager::resetToStandardLook()
{
    activeName().clear();
    if (!qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(QString());
    if (!standardName().isEmpty()
        && QApplication::style()->name().compare(standardName(), Qt::CaseInsensitive) != 0)
        setStyleKeepingFonts(standardName());
}

} // namespace Platform
