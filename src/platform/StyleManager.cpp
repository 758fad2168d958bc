#include "StyleManager.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

using namespace Qt::Literals::StringLiterals;

namespace Platform {

namespace {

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

void StyleManager::ApplyStyleSheet(const QString &name, const QString &sheet)
{
    if (standardStyleName().isEmpty())
        standardStyleName() = QApplication::style()->name();
    // Style sheets are drawn most faithfully over Fusion, whatever the desktop's own style.
    if (QApplication::style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    qApp->setStyleSheet(sheet);
    activeStyleName() = name;
}

QString StyleManager::ActiveStyleName()
{
    return activeStyleName();
}

void StyleManager::ResetToStandardLook()
{
    if (!qApp->styleSheet().isEmpty())
        qApp->setStyleSheet(QString());
    if (!standardStyleName().isEmpty()
        && QApplication::style()->name().compare(standardStyleName(), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(standardStyleName()));
    activeStyleName().clear();
}

} // namespace Platform
