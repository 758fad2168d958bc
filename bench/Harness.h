#pragma once

// What both sides of every benchmark share: the scenarios, the counting through callgrind's client
// requests and the figures printed. A side only builds its window and does one tick and one
// selection, so a difference in the figures is a difference in the windows.

#include "ProcessFigures.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Built for a system callgrind does not run on (Windows): nothing is counted.
#define CALLGRIND_START_INSTRUMENTATION                                                            \
    do {                                                                                           \
    } while (0)
#define CALLGRIND_STOP_INSTRUMENTATION                                                             \
    do {                                                                                           \
    } while (0)
#endif

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace Bench {

/// The local time every run starts from: inside 未时, far from any period boundary.
inline QDateTime StartTime()
{
    return QDateTime(QDate(2014, 1, 25), QTime(14, 24, 23));
}

/// A side of the comparison: one window, and the handful of things the scenarios do to it.
class Side
{
public:
    virtual ~Side() = default;

    /// The window, built (not shown) with its theme and fonts applied.
    virtual QWidget *window() = 0;
    /// Stops the window's own one-second timer: the tick scenario ticks by hand.
    virtual void stopTimer() = 0;
    /// One tick of the clock panel, the clock having moved on to \a now.
    virtual void tick(const QDateTime &now) = 0;
    /// Chooses row \a row of the period list, as a click would.
    virtual void select(int row) = 0;
    virtual QTabWidget *pages() = 0;
    /// The page with the period list and the article.
    virtual QWidget *readerPage() = 0;
    /// The page with the chart, and the chart's box on it.
    virtual QWidget *chartPage() = 0;
    virtual QWidget *chartBox() = 0;
};

/// A floor: a window with no pages and no list, so it is measured only at start-up, ticking and
/// idle. Its clock shows the time text as a plain Qt program writes it.
class FloorSide : public Side
{
public:
    void select(int) override { }
    QTabWidget *pages() override { return nullptr; }
    QWidget *readerPage() override { return nullptr; }
    QWidget *chartPage() override { return nullptr; }
    QWidget *chartBox() override { return nullptr; }

protected:
    static QString timeText(const QDateTime &now)
    {
        return now.toString(QStringLiteral("yyyy年MM月dd日 hh时mm分ss秒"));
    }
};

/// Makes a side; called once the application object exists, and as part of start-up.
using SideFactory = std::unique_ptr<Side> (*)();

inline void result(const char *name, double value)
{
    std::printf("RESULT %s %.6f\n", name, value);
    std::fflush(stdout);
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

/// Counts the paint events that reach the window's widgets, so a scenario can check that the
/// work it measured really painted.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }

    int paints = 0;
    QWidget *lastPainted = nullptr;
    std::vector<QWidget *> painted; ///< since the scenario last cleared it
    std::function<void()> onFirstPaint;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            if (widget->window() == m_window) {
                ++paints;
                painted.push_back(widget);
                if (paints == 1 && onFirstPaint) {
                    // Queued: it runs once the whole sync of the backing store, which this
                    // first paint event is only the start of, has finished and been flushed.
                    QMetaObject::invokeMethod(qApp, onFirstPaint, Qt::QueuedConnection);
                }
            }
        }
        return false;
    }

private:
    QWidget *m_window;
};

/// Handles what a change has left to do: layout, the update request and so the paint. Posted
/// events only, no timers, so that nothing but the change's own consequences runs.
inline void settle()
{
    QCoreApplication::sendPostedEvents();
}

inline bool painted(const PaintWatch &watch, const QWidget *widget)
{
    return std::find(watch.painted.begin(), watch.painted.end(), widget) != watch.painted.end();
}

[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "bench: %s\n", what);
    std::fflush(stderr);
    std::_Exit(3);
}

// Start-up: from the launch of the process, which the script stamps into BENCH_LAUNCHED_AT,
// to the moment the first paint of the window has been flushed: the window on screen with what
// it shows. On the way: the application object made, the window built, and show() returned,
// when the system has the window on screen but nothing in it is painted yet (what a watcher of
// the window list sees first). Callgrind counts from the process's first instruction
// (--instr-atstart=yes) to the first paint.
inline int runStartup(int argc, char **argv, SideFactory makeSide)
{
    static const double launched = std::atof(qgetenv("BENCH_LAUNCHED_AT").constData());
    // The steps on the way, from the launch.
    const auto reached = [](const char *step) {
        if (launched > 0)
            result(step, (secondsNow() - launched) * 1000);
    };
    QApplication application(argc, argv);
    reached("startup_application_ms");
    const std::unique_ptr<Side> side = makeSide();
    reached("startup_built_ms");
    PaintWatch watch(side->window());
    watch.onFirstPaint = [] {
        CALLGRIND_STOP_INSTRUMENTATION;
        if (launched > 0)
            result("startup_wall_ms", (secondsNow() - launched) * 1000);
        result("startup_peak_rss_kb", double(peakResidentKilobytes()));
        result("startup_rss_anon_kb", statusKilobytes("RssAnon"));
        result("startup_rss_file_kb", statusKilobytes("RssFile"));
        // The window's teardown is no part of start-up.
        std::_Exit(0);
    };
    side->window()->show();
    reached("startup_shown_ms");
    return application.exec();
}

// With BENCH_SNAPSHOT_DIR set, saves what the window shows at the end of a scenario, so the two
// sides can be compared by eye: the comparison only holds while they look the same.
inline void snapshot(QWidget *window, const char *scenario)
{
    const QString folder = qEnvironmentVariable("BENCH_SNAPSHOT_DIR");
    if (folder.isEmpty())
        return;
    const QString name = QCoreApplication::applicationName() + u'-' + QLatin1StringView(scenario);
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// Shows the window and waits for its first paint, outside any measurement.
inline void showAndSettle(QWidget *window, PaintWatch &watch)
{
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (watch.paints == 0 && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (watch.paints == 0)
        fail("the window never painted");
    settle();
}

// One tick: the handler and the paint it causes. Instructions are counted only around that.
inline int runTick(int argc, char **argv, SideFactory makeSide, int rounds)
{
    QApplication application(argc, argv);
    const std::unique_ptr<Side> side = makeSide();
    side->stopTimer();
    PaintWatch watch(side->window());
    showAndSettle(side->window(), watch);

    QDateTime now = StartTime();
    const int warmUp = 20;
    std::vector<double> wall;
    for (int i = 0; i < warmUp + rounds; ++i) {
        now = now.addSecs(1);
        const int paintsBefore = watch.paints;
        const bool measured = i >= warmUp;
        watch.painted.clear();
        const double started = secondsNow();
        if (measured)
            CALLGRIND_START_INSTRUMENTATION;
        side->tick(now);
        settle();
        if (measured) {
            CALLGRIND_STOP_INSTRUMENTATION;
            wall.push_back((secondsNow() - started) * 1e6);
        }
        if (watch.paints == paintsBefore)
            fail("a tick painted nothing");
    }
    snapshot(side->window(), "tick");
    result("tick_rounds", rounds);
    result("tick_wall_us", median(wall));
    return 0;
}

// One selection: from choosing the row to the article painted on the reader's page and the
// chart painted on its own page, the way a user looks at both.
inline int runSelect(int argc, char **argv, SideFactory makeSide, int rounds)
{
    QApplication application(argc, argv);
    const std::unique_ptr<Side> side = makeSide();
    side->stopTimer();
    PaintWatch watch(side->window());
    side->pages()->setCurrentWidget(side->readerPage());
    showAndSettle(side->window(), watch);

    const int warmUp = 12;
    std::vector<double> wall;
    for (int i = 0; i < warmUp + rounds; ++i) {
        const bool measured = i >= warmUp;
        watch.painted.clear();
        const double started = secondsNow();
        if (measured)
            CALLGRIND_START_INSTRUMENTATION;
        side->select(i % 12);
        settle();
        side->pages()->setCurrentWidget(side->chartPage());
        settle();
        if (measured) {
            CALLGRIND_STOP_INSTRUMENTATION;
            wall.push_back((secondsNow() - started) * 1e6);
        }
        if (!painted(watch, side->chartBox()))
            fail("a selection did not paint the chart");
        side->pages()->setCurrentWidget(side->readerPage());
        settle();
    }
    side->pages()->setCurrentWidget(side->readerPage());
    settle();
    snapshot(side->window(), "select");
    result("select_rounds", rounds);
    result("select_wall_us", median(wall));
    return 0;
}

// Idle: the window shown with its one-second timer running, the event loop left alone.
inline int runIdle(int argc, char **argv, SideFactory makeSide, int seconds)
{
    QApplication application(argc, argv);
    const std::unique_ptr<Side> side = makeSide();
    PaintWatch watch(side->window());
    showAndSettle(side->window(), watch);
    // A focused editor would blink its cursor twice a second; both windows keep the focus on
    // a button, and a run where that does not hold measures something else.
    if (qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()))
        fail("an editor has the focus");

    const double cpuBefore = cpuSeconds();
    const int paintsBefore = watch.paints;
    // Read before quitting: quitting closes the window, and what closing does is no idling.
    double cpuIdle = 0;
    int paintsIdle = 0;
    QTimer::singleShot(seconds * 1000, &application, [&] {
        cpuIdle = cpuSeconds() - cpuBefore;
        paintsIdle = watch.paints - paintsBefore;
        QCoreApplication::quit();
    });
    application.exec();
    result("idle_cpu_ms", cpuIdle * 1000);
    result("idle_paints", paintsIdle);
    return 0;
}

/// The benchmark program's main: "startup", "tick ROUNDS", "select ROUNDS" or "idle SECONDS".
inline int Main(int argc, char **argv, SideFactory makeSide)
{
    const char *mode = argc > 1 ? argv[1] : "";
    const int count = argc > 2 ? std::atoi(argv[2]) : 0;
    if (std::strcmp(mode, "startup") == 0)
        return runStartup(argc, argv, makeSide);
    if (std::strcmp(mode, "tick") == 0 && count > 0)
        return runTick(argc, argv, makeSide, count);
    if (std::strcmp(mode, "select") == 0 && count > 0)
        return runSelect(argc, argv, makeSide, count);
    if (std::strcmp(mode, "idle") == 0 && count > 0)
        return runIdle(argc, argv, makeSide, count);
    std::fprintf(stderr, "usage: %s startup | tick ROUNDS | select ROUNDS | idle SECONDS\n",
        argc > 0 ? argv[0] : "bench");
    return 2;
}

} // namespace Bench
