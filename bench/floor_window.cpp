// The floor of start-up and memory, the least a window showing the clock can be: a bare window of
// the same size, the clock picture scaled to 606 x 609 and one label with the time text. Plain
// Qt, nothing of the program's code.

#include "Harness.h"

#include <QFontDatabase>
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
        m_time->setFont(chineseFont());
        tick(Bench::StartTime());
    }

    QWidget *window() override { return &m_window; }
    void stopTimer() override { }
    void tick(const QDateTime &now) override { m_time->setText(timeText(now)); }

private:
    // The time is Chinese text, and a window showing it names a font that has its glyphs, as a
    // Chinese desktop's own font does. Left to the default font (Tahoma under Wine, DejaVu Sans
    // on many Linux desktops), the first paint searches the other fonts for the characters: 0.3
    // to 0.45 s under Wine. Each family named that is not installed costs a search of its own
    // (0.2 s under Wine for the two names of Microsoft YaHei), so the installed one is named,
    // found in one listing.
    static QFont chineseFont()
    {
        const QStringList installed = QFontDatabase::families();
        QFont font;
        for (const QString &family : { u"Microsoft YaHei"_s, u"Noto Sans CJK SC"_s }) {
            if (installed.contains(family, Qt::CaseInsensitive)) {
                font.setFamily(family);
                break;
            }
        }
        font.setPixelSize(13);
        return font;
    }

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
