// The rule that fits the window to its screen before Qt starts: whether the window, at the
// screen's own scale and with its frame, fits the work area, the largest scale that does, and
// when the program chooses at all; on Unix also how the density is read from the X server's
// resources and from an XSETTINGS manager.

#include "ScreenFit.h"
#include "ScreenFit_p.h"

#include <QTest>
#include <QtEndian>

#include <cmath>

using namespace Qt::Literals::StringLiterals;
using Platform::ScaleSystem;
using Platform::ScreenFacts;

Q_DECLARE_METATYPE(Platform::ScaleSystem)

namespace {

// The program's window at 96 dpi.
constexpr QSize Client(981, 698);

// The frames Windows gives the window's style, its caption and fixed border, at 100 % and 150 %,
// and openbox's for a window of a fixed size.
constexpr QMargins Windows100(3, 26, 3, 3);
constexpr QMargins Windows150(5, 38, 5, 5);
constexpr QMargins Openbox(1, 23, 1, 1);

} // namespace

class TestScreenFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fittingScale_data();
    void fittingScale();
    void whoChooses_data();
    void whoChooses();
#ifndef Q_OS_WIN
    void densityOfTheResources_data();
    void densityOfTheResources();
    void densityOfTheSettingsManager_data();
    void densityOfTheSettingsManager();
#endif
};

void TestScreenFit::fittingScale_data()
{
    QTest::addColumn<QRect>("workArea");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QMargins>("frame");
    // The scale the window is drawn at; 0 where the program leaves Qt's own.
    QTest::addColumn<double>("scale");

    // A 14-inch laptop at 150 %: 1047 px of client area and a caption under a 1008 px work area.
    QTest::newRow("1920x1080 at 144 dpi, 72 px taskbar below")
        << QRect(0, 0, 1920, 1008) << 144 << Windows150 << (1008.0 - 43 - 8) / 698;
    QTest::newRow("1920x1080 at 144 dpi, 72 px taskbar on top")
        << QRect(0, 72, 1920, 1008) << 144 << Windows150 << (1008.0 - 43 - 8) / 698;
    QTest::newRow("1920x1080 at 144 dpi, 72 px taskbar at the left")
        << QRect(72, 0, 1848, 1080) << 144 << Windows150 << (1080.0 - 43 - 8) / 698;
    QTest::newRow("1920x1080 at 144 dpi under openbox, 72 px dock below")
        << QRect(0, 0, 1920, 1008) << 144 << Openbox << (1008.0 - 24 - 8) / 698;
    QTest::newRow("1920x1080 at 120 dpi, 60 px taskbar: fits")
        << QRect(0, 0, 1920, 1020) << 120 << Windows150 << 0.0;
    QTest::newRow("1920x1080 at 96 dpi, 48 px taskbar: fits")
        << QRect(0, 0, 1920, 1032) << 96 << Windows100 << 0.0;
    QTest::newRow("1366x768 at 96 dpi, 40 px taskbar: fits to the pixel")
        << QRect(0, 0, 1366, 728) << 96 << QMargins(3, 27, 3, 3) << 0.0;
    QTest::newRow("a portrait screen at 144 dpi: the width decides")
        << QRect(0, 0, 1440, 2520) << 144 << Windows150 << (1440.0 - 10 - 8) / 981;
    // Qt cannot draw the window smaller than it was made: at 96 dpi it stays as it is, and at a
    // higher density it goes no smaller than that.
    QTest::newRow("1366x768 at 96 dpi, 40 px taskbar, a deeper frame: as made")
        << QRect(0, 0, 1366, 728) << 96 << QMargins(8, 31, 8, 8) << 0.0;
    QTest::newRow("1280x720 at 96 dpi, 40 px taskbar: as made")
        << QRect(0, 0, 1280, 680) << 96 << Windows100 << 0.0;
    QTest::newRow("1366x768 at 144 dpi, 40 px taskbar: as small as it is made")
        << QRect(0, 0, 1366, 728) << 144 << Windows150 << 1.0;
    QTest::newRow("3840x2160 at 192 dpi, 96 px taskbar: fits")
        << QRect(0, 0, 3840, 2064) << 192 << QMargins(6, 50, 6, 6) << 0.0;
    // Qt never draws below the scale of 96 dpi by itself: the window fits as made.
    QTest::newRow("a density under 96 dpi") << QRect(0, 0, 1280, 1024) << 72 << Openbox << 0.0;
    QTest::newRow("a density under 96 dpi, too small a screen")
        << QRect(0, 0, 800, 600) << 72 << Windows100 << 0.0;
    QTest::newRow("a second monitor right of the first")
        << QRect(1920, 0, 1920, 1008) << 144 << Windows150 << (1008.0 - 43 - 8) / 698;
    // What cannot hold a window at all leaves it as it is.
    QTest::newRow("no work area") << QRect() << 144 << Windows150 << 0.0;
    QTest::newRow("a frame larger than the work area")
        << QRect(0, 0, 800, 20) << 144 << Windows100 << 0.0;
    QTest::newRow("no density") << QRect(0, 0, 1280, 680) << 0 << Windows100 << 0.0;
}

void TestScreenFit::fittingScale()
{
    QFETCH(QRect, workArea);
    QFETCH(int, dpi);
    QFETCH(QMargins, frame);
    QFETCH(double, scale);
    const std::optional<qreal> factor = Platform::fittingFactor(Client, { workArea, dpi, frame });
    if (scale == 0) {
        QVERIFY2(!factor, qPrintable(u"scaled by %1"_s.arg(factor.value_or(0))));
        return;
    }
    QVERIFY(factor);
    // Qt multiplies the factor with the screen's own scale and rounds the size to whole pixels.
    const qreal drawnAt = *factor * Platform::screenScale(dpi);
    QVERIFY2(std::abs(drawnAt - scale) < 1e-5,
        qPrintable(u"drawn at %1, not %2"_s.arg(drawnAt, 0, 'f', 6).arg(scale, 0, 'f', 6)));
    if (scale == 1)
        return; // as small as it goes, fitting or not
    const QRect window = QRect(workArea.topLeft(), Client * drawnAt).marginsAdded(frame);
    QVERIFY2(window.width() <= workArea.width() && window.height() <= workArea.height(),
        qPrintable(u"%1x%2 in %3x%4"_s.arg(window.width())
                       .arg(window.height())
                       .arg(workArea.width())
                       .arg(workArea.height())));
    // The largest that fits: the side that decides fills the work area but for four pixels at
    // each edge, room for placing it.
    QVERIFY(window.width() == workArea.width() - 8 || window.height() == workArea.height() - 8);
}

void TestScreenFit::whoChooses_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<ScaleSystem>("system");

    QTest::newRow("an X11 desktop") << QStringList { u"DISPLAY=:0"_s } << false << ScaleSystem::X11;
    QTest::newRow("an X11 session")
        << QStringList { u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=x11"_s } << false << ScaleSystem::X11;
    QTest::newRow("a Wayland compositor: it decides") << QStringList { u"DISPLAY=:0"_s,
        u"WAYLAND_DISPLAY=wayland-0"_s } << false << ScaleSystem::None;
    QTest::newRow("a Wayland session")
        << QStringList { u"DISPLAY=:0"_s, u"XDG_SESSION_TYPE=wayland"_s } << false
        << ScaleSystem::None;
    QTest::newRow("X11 asked for on Wayland, through XWayland")
        << QStringList { u"DISPLAY=:0"_s, u"WAYLAND_DISPLAY=wayland-0"_s, u"QT_QPA_PLATFORM=xcb"_s }
        << false << ScaleSystem::X11;
    QTest::newRow("Wayland asked for first")
        << QStringList { u"DISPLAY=:0"_s, u"QT_QPA_PLATFORM=wayland;xcb"_s } << false
        << ScaleSystem::None;
    QTest::newRow("the offscreen platform")
        << QStringList { u"DISPLAY=:0"_s, u"QT_QPA_PLATFORM=offscreen"_s } << false
        << ScaleSystem::None;
    QTest::newRow("a person's own QT_SCALE_FACTOR")
        << QStringList { u"DISPLAY=:0"_s, u"QT_SCALE_FACTOR=1.5"_s } << false << ScaleSystem::None;
    QTest::newRow("a person's own QT_SCALE_FACTOR, empty")
        << QStringList { u"DISPLAY=:0"_s, u"QT_SCALE_FACTOR="_s } << false << ScaleSystem::None;
    QTest::newRow("a person's own QT_SCREEN_SCALE_FACTORS") << QStringList { u"DISPLAY=:0"_s,
        u"QT_SCREEN_SCALE_FACTORS=1;2"_s } << false << ScaleSystem::None;
    QTest::newRow("a person's own QT_ENABLE_HIGHDPI_SCALING") << QStringList { u"DISPLAY=:0"_s,
        u"QT_ENABLE_HIGHDPI_SCALING=0"_s } << false << ScaleSystem::None;
    QTest::newRow("a person's own QT_FONT_DPI")
        << QStringList { u"DISPLAY=:0"_s, u"QT_FONT_DPI=120"_s } << false << ScaleSystem::None;
    QTest::newRow("Windows") << QStringList() << true << ScaleSystem::Windows;
    QTest::newRow("Windows, the platform named with options of its own")
        << QStringList { u"QT_QPA_PLATFORM=windows:fontengine=freetype"_s } << true
        << ScaleSystem::Windows;
    QTest::newRow("Windows with a density awareness of the person's")
        << QStringList { u"QT_QPA_PLATFORM=windows:dpiawareness=0"_s } << true << ScaleSystem::None;
    QTest::newRow("Windows, the offscreen platform")
        << QStringList { u"QT_QPA_PLATFORM=offscreen"_s } << true << ScaleSystem::None;
    QTest::newRow("Windows, a person's own QT_SCALE_FACTOR")
        << QStringList { u"QT_SCALE_FACTOR=1.25"_s } << true << ScaleSystem::None;
}

void TestScreenFit::whoChooses()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, windows);
    QFETCH(ScaleSystem, system);
    const auto lookup = [&environment](const char *name) -> std::optional<QByteArray> {
        const QString prefix = QLatin1StringView(name) + u'=';
        for (const QString &entry : environment) {
            if (entry.startsWith(prefix))
                return entry.sliced(prefix.size()).toUtf8();
        }
        return std::nullopt;
    };
    QCOMPARE(Platform::scaleSystem(lookup, windows), system);
}

#ifndef Q_OS_WIN
void TestScreenFit::densityOfTheResources_data()
{
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("dpi"); // 0 for none
    QTest::newRow("among others") << QByteArray(
        "Xcursor.size:\t24\nXft.dpi:\t144\nXft.hinting:\t1\n")
                                  << 144;
    QTest::newRow("alone, without a line end") << QByteArray("Xft.dpi:\t120") << 120;
    QTest::newRow("with a fraction, rounded") << QByteArray("Xft.dpi:\t143.6\n") << 144;
    QTest::newRow("the last of two") << QByteArray("Xft.dpi:\t96\nXft.dpi:\t192\n") << 192;
    QTest::newRow("not separated by a tab, as Qt reads it") << QByteArray("Xft.dpi: 144\n") << 0;
    QTest::newRow("not a number") << QByteArray("Xft.dpi:\tlarge\n") << 0;
    QTest::newRow("none") << QByteArray("Xcursor.size:\t24\n") << 0;
}

void TestScreenFit::densityOfTheResources()
{
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QCOMPARE(Platform::ScreenFitSystem::dpiFromResources(resources).value_or(0), dpi);
}

namespace {

// XSETTINGS as a manager writes them: the byte order, a serial, the count, then each setting.
struct Setting
{
    QByteArray name;
    quint8 type; // 0 a number, 1 a string, 2 a colour
    QByteArray value; // the value's bytes as written, length and padding included
};

template<typename T> QByteArray number(T value, bool bigEndian)
{
    QByteArray bytes(sizeof(T), '\0');
    if (bigEndian)
        qToBigEndian(value, bytes.data());
    else
        qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray xsettings(const QList<Setting> &settings, bool bigEndian)
{
    QByteArray data(1, bigEndian ? '\1' : '\0');
    data += QByteArray(3, '\0') + number<quint32>(7, bigEndian)
        + number<quint32>(quint32(settings.size()), bigEndian);
    for (const Setting &setting : settings) {
        data += char(setting.type);
        data += '\0';
        data += number<quint16>(quint16(setting.name.size()), bigEndian) + setting.name;
        data += QByteArray((4 - setting.name.size() % 4) % 4, '\0');
        data += number<quint32>(1, bigEndian) + setting.value;
    }
    return data;
}

QList<Setting> desktopSettings(bool bigEndian, qint32 dpiTimes1024)
{
    return { { "Net/ThemeName", 1, number<quint32>(5, bigEndian) + QByteArray("Adw\0\0\0\0\0", 8) },
        { "Gtk/CursorThemeSize", 0, number<qint32>(24, bigEndian) },
        { "Gtk/Colour", 2, QByteArray(8, '\x7f') },
        { "Xft/DPI", 0, number<qint32>(dpiTimes1024, bigEndian) } };
}

} // namespace

void TestScreenFit::densityOfTheSettingsManager_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("dpi"); // -1 for none
    QTest::newRow("least significant byte first, after other settings")
        << xsettings(desktopSettings(false, 144 * 1024), false) << 144;
    QTest::newRow("most significant byte first")
        << xsettings(desktopSettings(true, 120 * 1024), true) << 120;
    QTest::newRow("in fractions of a dot per inch")
        << xsettings(desktopSettings(false, 144 * 1024 + 700), false) << 144;
    // GNOME's "the default": Qt then takes 96.
    QTest::newRow("unset, as -1") << xsettings(desktopSettings(false, -1), false) << 0;
    QTest::newRow("none among the settings")
        << xsettings(desktopSettings(false, 144 * 1024).first(3), false) << -1;
    const QByteArray whole = xsettings(desktopSettings(false, 144 * 1024), false);
    QTest::newRow("cut short inside the density") << whole.first(whole.size() - 2) << -1;
    QTest::newRow("cut short inside a name") << whole.first(20) << -1;
    QTest::newRow("a string longer than the settings")
        << xsettings({ { "Net/ThemeName", 1, number<quint32>(0xfffffff0, false) } }, false) << -1;
    QTest::newRow("a setting of an unknown kind") << xsettings(
        { { "Net/Odd", 9, QByteArray(4, '\0') },
            { "Xft/DPI", 0, number<qint32>(144 * 1024, false) } },
        false) << -1;
    QTest::newRow("empty") << QByteArray() << -1;
}

void TestScreenFit::densityOfTheSettingsManager()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, dpi);
    QCOMPARE(Platform::ScreenFitSystem::dpiFromXSettings(settings).value_or(-1), dpi);
}
#endif

QTEST_GUILESS_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
