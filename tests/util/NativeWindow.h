#pragma once

// What Windows itself holds for a window, read through the system's own calls: its caption, its
// style, its client area and where it stands on its desktop. Windows only.

#include <QRect>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <qt_windows.h>
// windows.h renames MessageBox to MessageBoxW, the program's own box among them.
#undef MessageBox

#include <iterator>

namespace NativeWindow {

inline QString caption(HWND window)
{
    wchar_t text[256] = {};
    const int length = GetWindowTextW(window, text, int(std::size(text)));
    return QString::fromWCharArray(text, length);
}

inline LONG_PTR style(HWND window)
{
    return GetWindowLongPtrW(window, GWL_STYLE);
}

/// The client area in pixels at 96 dots per inch, the density the layout was made for.
inline QSize clientSize(HWND window)
{
    RECT client {};
    if (!GetClientRect(window, &client))
        return {};
    const qreal scale = GetDpiForWindow(window) / 96.0;
    return QSize(
        qRound((client.right - client.left) / scale), qRound((client.bottom - client.top) / scale));
}

inline QRect toRect(const RECT &rect)
{
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

/// The whole window, its frame included, in screen pixels.
inline QRect frame(HWND window)
{
    RECT rect {};
    return GetWindowRect(window, &rect) ? toRect(rect) : QRect();
}

/// The desktop the window stands on: its monitor's work area, the taskbar left out.
inline QRect desktop(HWND window)
{
    MONITORINFO monitor {};
    monitor.cbSize = sizeof monitor;
    return GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)
        ? toRect(monitor.rcWork)
        : QRect();
}

/// Whether the window stands in the middle of its desktop, within a few pixels: a window manager
/// under Wine may shift it by its own frame's measure.
inline bool isCentred(HWND window)
{
    const QRect outer = frame(window);
    const QRect area = desktop(window);
    // Twice the distance between the centres, in whole pixels.
    const QPoint off
        = (outer.topLeft() + outer.bottomRight()) - (area.topLeft() + area.bottomRight());
    return !outer.isEmpty() && !area.isEmpty() && qAbs(off.x()) <= 8 && qAbs(off.y()) <= 8;
}

/// The shown top-level window of process \a pid whose caption is \a caption; null while there is
/// none.
inline HWND windowOfProcess(qint64 pid, const QString &caption)
{
    struct Search
    {
        DWORD pid;
        QString caption;
        HWND found = nullptr;
    } search { DWORD(pid), caption };
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto *const search = reinterpret_cast<Search *>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner != search->pid || !IsWindowVisible(window)
                || NativeWindow::caption(window) != search->caption)
                return TRUE;
            search->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

/// The client area in screen pixels.
inline QRect client(HWND window)
{
    RECT rect {};
    POINT origin {};
    if (!GetClientRect(window, &rect) || !ClientToScreen(window, &origin))
        return {};
    return QRect(origin.x, origin.y, rect.right - rect.left, rect.bottom - rect.top);
}

/// For failure messages: where the window stands on which desktop.
inline QString placeText(HWND window)
{
    const QRect outer = frame(window);
    const QRect area = desktop(window);
    return QStringLiteral("window %1,%2 %3x%4 on the desktop %5,%6 %7x%8")
        .arg(outer.x())
        .arg(outer.y())
        .arg(outer.width())
        .arg(outer.height())
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

} // namespace NativeWindow
