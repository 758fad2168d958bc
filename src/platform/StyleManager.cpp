/*
 * Keeps the application's style sheet and the name of the style in force in two function-local
 * statics, drawing any sheet over Fusion and going back to the widget style first seen when the
 * sheet is removed.
 */
#include "StyleManager.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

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

} // namespace

void StyleManager::applyStyleSheet(const QString &name, const QString &sheet)
{
    // The widget style in use before the first sheet is recorded once only, so a later sheet never
    // records Fusion in its place.
    if (standardName().isEmpty())
        standardName() = QApplication::style()->name();
    // Style sheets are drawn most faithfully over Fusion, whatever the desktop's own style.
    if (QApplication::style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    qApp->setStyleSheet(sheet);
    activeName() = name;
}

QString StyleManager::activeStyleName()
{
    return activeName();
}

void StyleManager::resetToStandardLook()
{
    if (!qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(QString());
    // With no recorded name, no sheet was ever applied and the style is left as it is.
    if (!standardName().isEmpty()
        && QApplication::style()->name().compare(standardName(), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(standardName()));
    activeName().clear();
}

} // namespace Platform
