#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace Platform {

/// The program's title, the caption of its error box. It is kept apart from Qt's application
/// display name on purpose: Qt appends that name to every window caption.
void setApplicationTitle(const QString &title);
QString applicationTitle();

/// Shows the standard error box for the error \a error: errorBoxText() of its message, the
/// application title as caption, the error icon and an OK button.
void showException(std::exception_ptr error, QWidget *parent = nullptr);

/// Wraps an event handler so that no error it lets escape ever reaches Qt's event loop: the
/// error is shown in the standard error box over \a parent, and the program goes on.
template<typename Function> auto guarded(QWidget *parent, Function handler)
{
    return [parent, handler = std::move(handler)] {
        try {
            handler();
        } catch (...) {
            try {
                showException(std::current_exception(), parent);
            } catch (...) {
                // Not even the box could be shown (no memory left for it): nothing remains to
                // tell the user with, and the event loop must go on.
            }
        }
    };
}

/// guarded() for a handler that is a member function of the widget \a object.
template<typename Object> auto guarded(Object *object, void (Object::*handler)())
{
    return guarded(object, [object, handler] { (object->*handler)(); });
}

} // namespace Platform
