#include "ScreenFit.h"

#include "ScreenFit_p.h"

#include <QList>
#include <QLoggingCategory>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

namespace {

Q_LOGGING_CATEGORY(lcScreenFit, "tessamid.screenfit", QtWarningMsg)

constexpr char ScaleVariable[] = "QT_SCALE_FACTOR";

// Qt places a window in whole pixels of its own scale, which at a fractional factor land a pixel
// off, and a window manager may move a framed window by a pixel or two more (seen under Wine):
// a window made smaller keeps four pixels clear of each edge of the work area.
constexpr int PlacingSlack = 8;

// Qt's own settings of the screens' scale and density: where the person set any of them, the
// person decides.
constexpr const char *PersonsSettings[]
    = { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI",
          "QT_USE_PHYSICAL_DPI", "QT_SCALE_FACTOR_ROUNDING_POLICY" };

// The platform, with its options, that Qt 6.4 tries first.
QByteArray firstPlatform(const EnvironmentLookup &variable, bool windows)
{
    if (const std::optional<QByteArray> chosen = variable("QT_QPA_PLATFORM");
        chosen && !chosen->isEmpty())
        return chosen->split(';').constFirst();
    if (windows)
        return "windows";
    // Wayland where a compositor is named or the session is one, else X11; should the Wayland
    // plugin find no compositor, Qt goes on to X11, and the window is left as it comes.
    if (variable("WAYLAND_DISPLAY") || variable("XDG_SESSION_TYPE") == QByteArray("wayland"))
        return "wayland";
    return "xcb";
}

std::optional<QByteArray> processVariable(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name);
}

} // namespace

qreal screenScale(int dpi)
{
    return std::max(qreal(dpi) / 96, qreal(1));
}

std::optional<qreal> fittingFactor(QSize client, const ScreenFacts &screen)
{
    const QSize room = screen.workArea.size().shrunkBy(screen.frame);
    if (client.isEmpty() || room.isEmpty() || screen.dpi <= 0)
        return std::nullopt;
    const qreal own = screenScale(screen.dpi);
    // Qt rounds a scaled size to whole pixels, as QSize's product does.
    const QSize drawn = client * own;
    if (drawn.width() <= room.width() && drawn.height() <= room.height())
        return std::nullopt;
    const QSize target = room - QSize(PlacingSlack, PlacingSlack);
    const qreal largest = std::min(
        qreal(target.width()) / client.width(), qreal(target.height()) / client.height());
    // Qt 6.4 draws a window wrongly at a ratio under 1, its parts cut off: never smaller than
    // the layout was made for.
    const qreal scale = std::max(largest, qreal(1));
    if (scale >= own)
        return std::nullopt;
    // In millionths, rounded down: Qt's product of the two scales never comes out larger.
    return std::floor(scale / own * 1e6) / 1e6;
}

ScaleSystem scaleSystem(const EnvironmentLookup &variable, bool windows)
{
    for (const char *name : PersonsSettings) {
        if (variable(name))
            return ScaleSystem::None;
    }
    const QByteArray platform = firstPlatform(variable, windows);
    const QByteArray name = platform.split(':').constFirst();
    if (windows) {
        // A density awareness of the person's own leaves the scaling to Windows.
        return name == "windows" && !platform.contains("dpiawareness") ? ScaleSystem::Windows
                                                                       : ScaleSystem::None;
    }
    return name == "xcb" ? ScaleSystem::X11 : ScaleSystem::None;
}

ScreenFit::ScreenFit(QSize client)
{
#ifdef Q_OS_WIN
    constexpr bool windows = true;
    constexpr ScaleSystem system = ScaleSystem::Windows;
#else
    constexpr bool windows = false;
    constexpr ScaleSystem system = ScaleSystem::X11;
#endif
    if (scaleSystem(processVariable, windows) != system)
        return;
    const std::optional<ScreenFacts> screen = ScreenFitSystem::readScreen();
    if (!screen)
        return;
    m_screen = screen;
    m_factor = fittingFactor(client, *screen);
    qCInfo(lcScreenFit) << "work area" << screen->workArea << "at" << screen->dpi << "dpi, frame"
                        << screen->frame << "- scale factor" << m_factor.value_or(1);
    if (m_factor)
        m_inEnvironment = qputenv(ScaleVariable, QByteArray::number(*m_factor, 'f', 6));
}

ScreenFit::~ScreenFit()
{
    release();
}

void ScreenFit::release()
{
    if (std::exchange(m_inEnvironment, false))
        qunsetenv(ScaleVariable);
}

} // namespace Platform
