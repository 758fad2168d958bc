// The floor of idle CPU: the least a clock can do each second. One label in a window of its
// own, set to the time text once a second by a one-second timer; no picture, no panel, no
// theme. Plain Qt, nothing of the program's code.

#include "Harness.h"

#include <QLabel>

namespace {

class FloorClock final : public Bench::FloorSide
{
public:
    FloorClock()
    {
        m_label.resize(354, 30);
        m_running.start();
        tick(Bench::StartTime());
        m_timer.setInterval(1000);
        QObject::connect(&m_timer, &QTimer::timeout, &m_label,
            [this] { tick(Bench::StartTime().addMSecs(m_running.elapsed())); });
        m_timer.start();
    }

    QWidget *window() override { return &m_label; }
    void stopTimer() override { m_timer.stop(); }
    void tick(const QDateTime &now) override { m_label.setText(timeText(now)); }

private:
    QLabel m_label;
    QTimer m_timer;
    QElapsedTimer m_running;
};

} // namespace

int main(int argc, char *argv[])
{
    // A tick by hand as well, to set one tick's instructions beside the window's.
    if (argc < 2 || (std::strcmp(argv[1], "idle") != 0 && std::strcmp(argv[1], "tick") != 0)) {
        std::fprintf(stderr, "usage: %s idle SECONDS | tick ROUNDS\n", argv[0]);
        return 2;
    }
    return Bench::Main(argc, argv, [] { return std::unique_ptr<Bench::Side>(new FloorClock); });
}
