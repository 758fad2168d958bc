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
    if (standardName().isEmpty())
        standardName() = QApplication::style()->name();
    // Style sheets are drawn most faithfully over Fusion, whatever the desktop's own style.
    if (QApplication::style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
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
        QApplication::setStyle(QStyleFactory::create(standardName()));
}

} // namespace Platform
