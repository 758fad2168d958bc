#include "WindowSuite.h"

#include "MessageBox.h"
#include "WindowTesting.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <cstring>

namespace {

// Made while no test runs: for the whole suite.
bool inInitTestCase()
{
    const char *const running = QTest::currentTestFunction();
    return running && std::strcmp(running, "initTestCase") == 0;
}

} // namespace

WindowSuite::WindowSuite(QTime time)
    : m_clock(QDateTime(QDate(2014, 1, 25), time))
{ }

WindowSuite::~WindowSuite() = default;

QString WindowSuite::folder()
{
    if (!m_folder) {
        m_folder = std::make_unique<QTemporaryDir>();
        m_forTheCase = inInitTestCase();
    }
    return m_folder->isValid() ? m_folder->path() : QString();
}

TForm1 &WindowSuite::makeForm(Ticks ticks)
{
    return makeForm(folder(), ticks);
}

TForm1 &WindowSuite::makeForm(const std::optional<QString> &chartFolder, Ticks ticks)
{
    destroyForm();
    m_form = std::make_unique<TForm1>(FormEnvironment { &m_clock, chartFolder });
    m_forTheCase = m_forTheCase || inInitTestCase();
    if (ticks == Ticks::ByHand)
        m_form->Timer1->stop();
    return *m_form;
}

bool WindowSuite::showForm(Ticks ticks)
{
    return showForm(folder(), ticks);
}

bool WindowSuite::showForm(const std::optional<QString> &chartFolder, Ticks ticks)
{
    return WindowTesting::showAndWait(&makeForm(chartFolder, ticks));
}

bool WindowSuite::showWindow(std::unique_ptr<QWidget> window)
{
    WindowTesting::destroyShown(m_window);
    m_window = std::move(window);
    return WindowTesting::showAndWait(m_window.get());
}

void WindowSuite::destroyForm()
{
    WindowTesting::destroyShown(m_form);
}

void WindowSuite::destroyWindows()
{
    destroyForm();
    WindowTesting::destroyShown(m_window);
}

void WindowSuite::cleanup()
{
    // What closing the last window posted for the event loop of runWindow(), which has ended:
    // handled outside any loop, it would end the next test's first loop (a box's) at once.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
    if (!m_forTheCase) {
        destroyWindows();
        m_folder.reset();
    }
    cleanupTest();
    Widgets::MessageBox::reset();
}

void WindowSuite::cleanupTestCase()
{
    destroyWindows();
    m_folder.reset();
}
