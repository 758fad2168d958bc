// The program's window on a screen like a person's, as the person sees it: started as the
// program is, on a screen whose size, density and taskbar the run sets (tests/CMakeLists.txt,
// through tests/util/run-on-x11.sh, and under Wine through tools/windows/wine-screen.sh), the
// whole window, frame and caption included, lies inside the work area, centred, drawn at the
// screen's own scale where that fits and at the largest that fits where not; a real click on
// 软件更新 hands the link over without the scale the program chose for itself, and a real click
// on 退出 ends the program with exit code 0.

#include "Clock.h"
#include "FakeOpener.h"
#include "RealProgram.h"
#include "Unit1.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

#ifdef Q_OS_WIN
#include "NativeWindow.h"
#else
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// The program's caption, by which its window is found.
const QString Caption = u"Tessamid1.0.20140125"_s;

// The window as the system holds it, in screen pixels.
struct Placed
{
    QRect client;
    QRect frame; // the client area with the frame and caption round it
    QRect workArea; // of the screen it stands on
};

#ifdef Q_OS_WIN
using Window = HWND;

Window findWindow(qint64 pid)
{
    return NativeWindow::windowOfProcess(pid, Caption);
}

Placed placed(Window window)
{
    return { NativeWindow::client(window), NativeWindow::frame(window),
        NativeWindow::desktop(window) };
}

// A click of the left button at \a point, through the system's input.
void click(QPoint point)
{
    SetCursorPos(point.x(), point.y());
    INPUT buttons[2] = {};
    buttons[0].type = buttons[1].type = INPUT_MOUSE;
    buttons[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    buttons[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, buttons, sizeof(INPUT));
}
#else
using Window = xcb_window_t;

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

xcb_atom_t atom(const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection(), xcb_intern_atom(connection(), 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<quint32> cardinals(xcb_window_t window, const char *property, xcb_atom_t type)
{
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection(),
        xcb_get_property(connection(), 0, window, atom(property), type, 0, 1024), nullptr));
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return QList<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// The window the window manager manages for process \a pid, once it has framed it.
Window findWindow(qint64 pid)
{
    for (const quint32 window : cardinals(root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
        if (cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL) == QList<quint32> { quint32(pid) }
            && cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).size() == 4)
            return window;
    }
    return XCB_WINDOW_NONE;
}

Placed placed(Window window)
{
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection(), xcb_get_geometry(connection(), window), nullptr));
    const Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection(), xcb_translate_coordinates(connection(), window, root(), 0, 0), nullptr));
    const QList<quint32> extents = cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
    const QList<quint32> area = cardinals(root(), "_NET_WORKAREA", XCB_ATOM_CARDINAL);
    if (!geometry || !origin || extents.size() != 4 || area.size() < 4)
        return {};
    const QRect client(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    // Left, right, top, bottom.
    const QRect frame
        = client.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    return { client, frame, QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) };
}

// A click of the left button at \a point, through the X server's input as a mouse gives it.
void click(QPoint point)
{
    xcb_test_fake_input(connection(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(),
        int16_t(point.x()), int16_t(point.y()), 0);
    xcb_test_fake_input(
        connection(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_test_fake_input(
        connection(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(connection());
}
#endif

QString rectText(const QRect &rect)
{
    return u"%1,%2 %3x%4"_s.arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowOnTheScreen();
};

void TestWindowFit::windowOnTheScreen()
{
#ifndef Q_OS_WIN
    if (QGuiApplication::platformName() != u"xcb"_s)
        QSKIP("needs an X server: the tst_windowfit_* runs give it a screen of its own");
#endif
    // Where 软件更新 and 退出 stand in the window, as it is made.
    const Platform::FixedClock clock(QDateTime(QDate(2014, 1, 25), QTime(11, 0, 0)));
    const TForm1 layout(FormEnvironment { &clock, {} });
    const QPointF update = layout.Button2->mapTo(&layout, layout.Button2->rect().center());
    const QPointF exit = layout.Button1->mapTo(&layout, layout.Button1->rect().center());
    // The scale the screen has for Qt by itself: this suite's own.
    const qreal screenScale = QGuiApplication::primaryScreen()->devicePixelRatio();

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString program = RealProgram::copyInto(folder.path());
    QVERIFY(!program.isEmpty());
    FakeOpener opener;
    QVERIFY(opener.isValid() && opener.opens());

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The program says which scale it chose.
    environment.insert(u"QT_LOGGING_RULES"_s, u"tessamid.screenfit.info=true"_s);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {});
    QVERIFY(process.waitForStarted());
    Window window {};
    QTRY_VERIFY_WITH_TIMEOUT((window = findWindow(process.processId())), 30000);
    // Settled where it is put: the same place twice in a row.
    Placed place;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const Placed before = placed(window);
            QTest::qWait(300);
            place = placed(window);
            return !place.client.isEmpty() && place.client == before.client
                && place.frame == before.frame;
        }(),
        20000);

    const QRect &work = place.workArea;
    const QMargins frame(place.client.left() - place.frame.left(),
        place.client.top() - place.frame.top(), place.frame.right() - place.client.right(),
        place.frame.bottom() - place.client.bottom());
    const qreal scale = qreal(place.client.width()) / TForm1::ClientSize.width();
    const QString report
        = u"client area %1, frame %2 in the work area %3; screen's scale %4, "
          u"drawn at %5"_s.arg(rectText(place.client), rectText(place.frame), rectText(work))
              .arg(screenScale)
              .arg(scale, 0, 'f', 4);
    qInfo().noquote() << report;

    QVERIFY2(work.contains(place.frame), qPrintable(u"not inside: "_s + report));
    // Every part at one scale: the height as the width.
    QVERIFY2(std::abs(place.client.height() - TForm1::ClientSize.height() * scale) <= 1,
        qPrintable(report));
    const QSize atScreenScale = TForm1::ClientSize * screenScale;
    const QSize framedAtScreenScale = atScreenScale.grownBy(frame);
    if (framedAtScreenScale.width() <= work.width()
        && framedAtScreenScale.height() <= work.height()) {
        // Where it fits, nothing changes.
        QCOMPARE(place.client.size(), atScreenScale);
    } else {
        // The largest that fits: the side that decides fills the work area, but for the few
        // pixels kept clear of each edge for placing it.
        QVERIFY2(
            place.frame.width() >= work.width() - 9 || place.frame.height() >= work.height() - 9,
            qPrintable(u"smaller than it need be: "_s + report));
    }
    // Centred, within the pixel or two of rounding; under Wine, whose window manager may shift it
    // by the measure of its own frame, within a few.
#ifdef Q_OS_WIN
    constexpr int Off = 8;
#else
    constexpr int Off = 3;
#endif
    const QPoint twiceOff = (place.frame.topLeft() + place.frame.bottomRight())
        - (work.topLeft() + work.bottomRight());
    QVERIFY2(std::abs(twiceOff.x()) <= Off && std::abs(twiceOff.y()) <= Off,
        qPrintable(u"not centred: "_s + report));

    // A real click on 软件更新: the link is handed over in the environment the program was
    // given, without the scale it chose for its own Qt.
    click(place.client.topLeft() + (update * scale).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(opener.links().size(), 1, 20000);
    const QStringList handedOver = opener.environment();
    QVERIFY(!handedOver.isEmpty());
    QVERIFY2(std::none_of(handedOver.begin(), handedOver.end(),
                 [](const QString &entry) { return entry.startsWith(u"QT_SCALE_FACTOR="_s); }),
        qPrintable(handedOver.join(u' ')));

    // A real click on 退出 ends the program.
    click(place.client.topLeft() + (exit * scale).toPoint());
    QVERIFY2(process.waitForFinished(20000), "退出 did not end the program");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
