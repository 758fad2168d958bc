#pragma once

// Helpers for the suites that show the program's window, on every platform they run on:
// offscreen, X11 under a window manager, and Wayland under a headless compositor.

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <memory>

namespace WindowTesting {

/// Whether only the compositor activates windows: on Wayland a client may ask to be active, not
/// make it so, and the tests' headless compositor, which has no keyboard, activates none.
inline bool onlyCompositorActivates()
{
    return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

/// Shows \a window and waits until it is up: active where the program can make it so, and on
/// Wayland exposed, with activation asked for.
[[nodiscard]] inline bool showAndWait(QWidget *window)
{
    window->show();
    if (!onlyCompositorActivates())
        return QTest::qWaitForWindowActive(window);
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return true;
}

/// Hides a window the suite showed and lets the platform be done with it, so that it can be
/// deleted. On Wayland, Qt 6.4 handles the compositor's frame callbacks on a thread of its own,
/// and deleting a shown window while one is being handled makes that thread post to the deleted
/// window.
inline void hideAndSettle(QWidget *window)
{
    window->hide();
    QTest::qWait(50);
}

/// Deletes a window the suite showed, once it is hidden and settled.
template<typename Window> void destroyShown(std::unique_ptr<Window> &window)
{
    if (!window)
        return;
    hideAndSettle(window.get());
    window.reset();
}

/// A shown window that is hidden and settled before it is deleted.
struct SettleThenDelete
{
    void operator()(QWidget *window) const
    {
        hideAndSettle(window);
        delete window;
    }
};
template<typename Window> using ShownWindow = std::unique_ptr<Window, SettleThenDelete>;

/// The control the keys typed into \a window go to: the application's focus in an active window;
/// in one the compositor has not activated, the control that has it once the window is active.
inline QWidget *keyboardFocus(const QWidget *window)
{
    return window->isActiveWindow() ? QApplication::focusWidget() : window->focusWidget();
}

} // namespace WindowTesting
