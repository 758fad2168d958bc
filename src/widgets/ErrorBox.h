#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace Widgets {

/// The program's title, the window title of its error message boxes. Not Qt's application
/// display name, which Qt appends to every window title.
void setApplicationTitle(const QString &title);
QString applicationTitle();

/// Shows the error as a critical QMessageBox: errorBoxText() of its message, the application
/// title as its window title, and an OK button.
void showException(std::exception_ptr error, QWidget *parent = nullptr);

/// Wraps an event handler so that no exception it lets escape reaches Qt's event loop: it is
/// shown by showException() over \a parent, and the program goes on.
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

} // namespace Widgets
