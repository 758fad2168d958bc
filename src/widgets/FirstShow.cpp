/*
 * Runs an action once, on a widget's first Show event, through an event filter object parented to
 * the widget, so the watch goes with the widget if it is never shown.
 */
#include "FirstShow.h"

#include <QEvent>
#include <QWidget>

#include <utility>

namespace Widgets {

namespace {

// Watches one widget for its first show, and goes with it.
class FirstShowWatch : public QObject
{
public:
    FirstShowWatch(QWidget *widget, std::function<void()> action)
        : QObject(widget)
        , m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // The filter is removed and the action moved out before it runs, so a Show raised
            // inside the action cannot run it twice.
            const std::function<void()> action = std::move(m_action);
            deleteLater();
            action();
        }
        // False lets the widget handle the show itself after the action.
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void whenFirstShown(QWidget *widget, std::function<void()> action)
{
    new FirstShowWatch(widget, std::move(action));
}

} // namespace Widgets
