// Our side of the benchmarks: the program's real window, themed the way the program's entry
// themes it. It differs from the program only in its clock, which the scenarios drive, and in
// where the chart file goes.

#include "Harness.h"

#include "Clock.h"
#include "MessageBox.h"
#include "ScreenFit.h"
#include "Startup.h"
#include "Unit1.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs from the benchmark's start time on: in real time for the idle scenario, and wherever a
// tick sets it for the others.
class BenchClock final : public Platform::Clock
{
public:
    BenchClock() { m_running.start(); }

    QDateTime localNow() const override
    {
        return m_set.isValid() ? m_set : Bench::StartTime().addMSecs(m_running.elapsed());
    }
    void set(const QDateTime &now) { m_set = now; }

private:
    QElapsedTimer m_running;
    QDateTime m_set;
};

class OurSide final : public Bench::Side
{
public:
    OurSide()
    {
        // An error box would wait for a click that never comes; answered in advance, a missing
        // theme or item ends the run instead.
        Widgets::MessageBox::setNextAnswer(QMessageBox::Close);
        Startup::prepareApplication();
        if (Widgets::MessageBox::takeLastShown())
            Bench::fail("the theme is missing");
        m_form = std::make_unique<TForm1>(FormEnvironment { &m_clock, chartFolder() });
    }

    QWidget *window() override { return m_form.get(); }
    void stopTimer() override { m_form->Timer1->stop(); }
    void tick(const QDateTime &now) override
    {
        m_clock.set(now);
        m_form->Timer1Timer();
    }
    void select(int row) override
    {
        Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
        m_form->ListBox1->setCurrentRow(row);
        if (Widgets::MessageBox::takeLastShown())
            Bench::fail("a selection showed an error box");
    }
    QTabWidget *pages() override { return m_form->PageControl1; }
    QWidget *readerPage() override { return m_form->TabSheet1; }
    QWidget *chartPage() override { return m_form->TabSheet3; }
    QWidget *chartBox() override { return m_form->Image1; }

private:
    // The script hands both sides the same private folder for the chart file.
    static QString chartFolder()
    {
        const QString folder = qEnvironmentVariable("BENCH_CHART_DIR");
        return folder.isEmpty() ? QDir::tempPath() : folder;
    }

    BenchClock m_clock;
    std::unique_ptr<TForm1> m_form;
};

} // namespace

int main(int argc, char *argv[])
{
    // As the program starts: its scale is chosen before the application object is made.
    Platform::ScreenFit fit(TForm1::ClientSize);
    return Bench::Main(argc, argv, [] { return std::unique_ptr<Bench::Side>(new OurSide); });
}
