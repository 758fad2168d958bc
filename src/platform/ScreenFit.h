#pragma once

#include <QByteArray>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <functional>
#include <optional>

namespace Platform {

/// What the system says of the screen a new window opens on, in the screen's own pixels.
struct ScreenFacts
{
    /// The part of the screen windows may take: the taskbar or the docks left out.
    QRect workArea;
    /// The screen's density as the system hands it to Qt.
    int dpi = 96;
    /// The frame and caption the system puts around the window's client area.
    QMargins frame;
};

/// The scale Qt draws at on a screen of \a dpi by itself: the density over 96, never below 1.
qreal screenScale(int dpi);

/// Where a window whose client area is \a client at 96 dpi, drawn at the screen's own scale and
/// framed, does not fit the work area: the factor for QT_SCALE_FACTOR, which Qt multiplies with
/// the screen's own scale, that draws it at the largest scale at which it fits, but never below
/// the scale of 96 dpi, under which Qt cannot draw it. None where it fits, and where not even
/// that scale is smaller than the screen's own.
std::optional<qreal> fittingFactor(QSize client, const ScreenFacts &screen);

/// The system whose screen decides the window's scale before Qt starts.
enum class ScaleSystem {
    None, ///< none: the person set Qt's scale, or the platform Qt picks scales by itself or not at
          ///< all
    X11,
    Windows,
};

/// The value of an environment variable; none when it is not set.
using EnvironmentLookup = std::function<std::optional<QByteArray>(const char *name)>;

/// Which system's screen to read for the platform Qt 6.4 will choose in the environment
/// \a variable gives, on Windows when \a windows is set and on a Unix desktop otherwise.
ScaleSystem scaleSystem(const EnvironmentLookup &variable, bool windows);

/// Chooses Qt's scale for this process before the application object is made, which is when Qt
/// reads it: where the window would not fit its screen, QT_SCALE_FACTOR is set for Qt. Made
/// before the application object, released() once it is made.
class ScreenFit
{
    Q_DISABLE_COPY_MOVE(ScreenFit)

public:
    /// For a window whose client area is \a client at 96 dpi.
    explicit ScreenFit(QSize client);
    ~ScreenFit();

    /// Takes the setting back out of the environment once Qt has read it, so that the programs
    /// started later (the link opener, the browser) get the environment the program was given.
    void release();

    /// The factor set, if any.
    std::optional<qreal> factor() const { return m_factor; }
    /// What the system said of the screen, where it was asked.
    std::optional<ScreenFacts> screen() const { return m_screen; }

private:
    std::optional<qreal> m_factor;
    std::optional<ScreenFacts> m_screen;
    bool m_inEnvironment = false;
};

} // namespace Platform
