#pragma once

// The base of the suites that show the program's window: the world they all set up, made once.

#include "Clock.h"
#include "Unit1.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTime>
#include <QWidget>

#include <memory>
#include <optional>

/// A suite of the window: its clock at a time of the suites' day, 25 January 2014, a folder of
/// the test's own for the chart file, the window made as the program makes it, and a clean-up
/// after each test that hides a shown window and lets the platform settle before deleting it
/// (on Wayland, Qt 6.4 handles frame callbacks on a thread of its own, which posts to a window
/// deleted while shown) and forgets what the message boxes were told. A window or a folder made
/// in initTestCase() lasts until the suite ends. Suites declare no cleanup() or
/// cleanupTestCase() slot of their own, which would take the place of these; cleanupTest() is
/// theirs.
class WindowSuite : public QObject
{
    Q_OBJECT

public:
    /// The clock stands at \a time on the suites' day.
    explicit WindowSuite(QTime time = QTime(11, 0, 0));
    ~WindowSuite() override;

protected:
    enum class Ticks {
        ByHand, ///< the timer stopped: the test ticks with Timer1Timer()
        FromTimer, ///< as the program runs
    };

    /// The test's own folder, made when first asked for.
    QString folder();

    /// The window over the suite's clock, its chart file in the test's folder or in \a chartFolder
    /// (none: no file, the charts come from memory). The window made before goes first.
    TForm1 &makeForm(Ticks ticks = Ticks::ByHand);
    TForm1 &makeForm(const std::optional<QString> &chartFolder, Ticks ticks = Ticks::ByHand);
    /// makeForm(), shown, and up: active where the program can make it so.
    [[nodiscard]] bool showForm(Ticks ticks = Ticks::ByHand);
    [[nodiscard]] bool showForm(
        const std::optional<QString> &chartFolder, Ticks ticks = Ticks::ByHand);
    /// Shows \a window, another than the program's, and keeps it until the clean-up.
    [[nodiscard]] bool showWindow(std::unique_ptr<QWidget> window);
    /// Hides the window, lets the platform settle, and deletes it.
    void destroyForm();

    /// What the suite undoes after each test besides the window, before the boxes are reset.
    virtual void cleanupTest() { }

    Platform::FixedClock m_clock;
    std::unique_ptr<TForm1> m_form;

private Q_SLOTS:
    void cleanup();
    void cleanupTestCase();

private:
    void destroyWindows();

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<QTemporaryDir> m_folder;
    bool m_forTheCase = false;
};
