#include "PageControl.h"

#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>

namespace Widgets {

namespace {

// Without a style sheet, the tabs drawn as the style draws push buttons; all else is the style's.
class ButtonTabStyle final : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        const auto *tab = qstyleoption_cast<const QStyleOptionTab *>(option);
        if (element != CE_TabBarTabShape || !tab) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        QStyleOptionButton button;
        button.QStyleOption::operator=(*tab);
        // Each tab a button of its own: no transition a style runs for one widget's button.
        button.styleObject = nullptr;
        // A little room between neighbours, so that each tab stands as a button of its own.
        button.rect = tab->rect.adjusted(1, 1, -2, -1);
        button.state &= ~(State_Selected | State_HasFocus);
        // The chosen one stays down, as a latched button: the classic Windows look gives it a
        // dithered face, which a button only held down by the mouse does not have.
        button.state |= (tab->state & State_Selected) ? State_On : State_Raised;
        // The bevel of a push button as the style draws it: the themed Windows look draws
        // push buttons there, not in the plain button panel.
        baseStyle()->drawControl(CE_PushButtonBevel, &button, painter, widget);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget) const override
    {
        // Buttons stand free: no base line under the row of tabs.
        if (element == PE_FrameTabBarBase)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // The selected button is pressed in place, not raised above the others.
        if (metric == PM_TabBarTabShiftVertical || metric == PM_TabBarTabShiftHorizontal)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

PageControl::PageControl(QWidget *parent)
    : QTabWidget(parent)
{
    auto *const style = new ButtonTabStyle;
    style->setParent(tabBar());
    tabBar()->setStyle(style);
    tabBar()->setDrawBase(false);
}

} // namespace Widgets
