#include "ScreenFit_p.h"

#include <qt_windows.h>

#include <shellscalingapi.h>

// The facts of the screen as Qt's Windows plugin reads them, on the primary monitor, where a new
// window opens: its work area, its density and the frame Windows gives a window of the
// program's style there.

namespace Platform::ScreenFitSystem {

namespace {

// The style Qt gives the program's window: a caption with the system menu and minimise box, and
// a fixed border.
constexpr DWORD WindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

// Until Qt makes the process aware of each monitor's density, Windows answers in pixels scaled
// to 96 dpi: the thread is made aware for the questions, as Qt makes the process (the second
// kind where a system knows no other, as Wine 8), and handed back to the process's own.
class MonitorAware
{
    Q_DISABLE_COPY_MOVE(MonitorAware)

public:
    MonitorAware()
    {
        for (const DPI_AWARENESS_CONTEXT aware : { DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2,
                 DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE }) {
            if ((m_previous = SetThreadDpiAwarenessContext(aware)))
                break;
        }
    }
    ~MonitorAware()
    {
        if (m_previous)
            SetThreadDpiAwarenessContext(m_previous);
    }
    explicit operator bool() const
    {
        return GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext())
            == DPI_AWARENESS_PER_MONITOR_AWARE;
    }

private:
    DPI_AWARENESS_CONTEXT m_previous = nullptr;
};

} // namespace

std::optional<ScreenFacts> readScreen()
{
    const MonitorAware aware;
    if (!aware)
        return std::nullopt;
    const HMONITOR monitor = MonitorFromPoint(POINT { 0, 0 }, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info {};
    info.cbSize = sizeof info;
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (!monitor || !GetMonitorInfoW(monitor, &info)
        || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0)
        return std::nullopt;
    RECT frame {};
    if (!AdjustWindowRectExForDpi(&frame, WindowStyle, FALSE, 0, dpiX))
        return std::nullopt;
    const RECT &work = info.rcWork;
    return ScreenFacts { QRect(
                             QPoint(work.left, work.top), QPoint(work.right - 1, work.bottom - 1)),
        int(dpiX), QMargins(-frame.left, -frame.top, frame.right, frame.bottom) };
}

} // namespace Platform::ScreenFitSystem
