// The floor of start-up and memory, the least a window showing the clock can be: a bare window of
// the same size, the clock picture scaled to 606 x 609 and one label with the time text. Plain
// Qt, nothing of the program's code.

#include "Harness.h"

#include <QImage>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {

class FloorWindow final : public Bench::FloorSide
{
public:
    FloorWindow()
    {
        m_window.setFixedSize(981, 698);
        auto *picture = new QLabel(&m_window);
        picture->setGeometry(3, 25, 606, 609);
        // Decoded, scaled smoothly for the screen and dropped: only the scaled copy stays.
        // (A reader told to scale as it decodes holds less at once but takes longer: Qt's
        // PNG reader scales row by row.)
        const qreal ratio = m_window.devicePixelRatio();
        QPixmap scaled = QPixmap::fromImage(
            QImage(u":/floor/clock.png"_s)
                .scaled(picture->size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        scaled.setDevicePixelRatio(ratio);
        picture->setPixmap(scaled);
        m_time = new QLabel(&m_window);
        m_time->setGeometry(618, 25, 354, 30);
        tick(Bench::StartTime());
    }

    QWidget *window() override { return &m_window; }
    void stopTimer() override { }
    void tick(const QDateTime &now) override { m_time->setText(timeText(now)); }

private:
    QWidget m_window;
    QLabel *m_time = nullptr;
};

} // namespace

int main(int argc, char *argv[])
{
    // Idle as well, to look at a running floor window from outside.
    if (argc < 2 || (std::strcmp(argv[1], "startup") != 0 && std::strcmp(argv[1], "idle") != 0)) {
        std::fprintf(stderr, "usage: %s startup | idle SECONDS\n", argv[0]);
        return 2;
    }
    return Bench::Main(argc, argv, [] { return std::unique_ptr<Bench::Side>(new FloorWindow); });
}
