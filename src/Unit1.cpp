#include "Unit1.h"

#include "Clock.h"
#include "ClockText.h"
#include "Fonts.h"

#include <QTimer>

namespace {

constexpr int WindowFontPixels = 13;
constexpr int PanelFontPixels = 16;
constexpr int TickMilliseconds = 1000;

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm1(Platform::SystemClock::instance(), parent)
{ }

TForm1::TForm1(const Platform::Clock &clock, QWidget *parent)
    : QMainWindow(parent)
    , m_clock(clock)
{
    setupUi(this);
    setCentralWidget(ClientArea);

    setFont(Platform::ChineseUiFont(WindowFontPixels));
    Memo1->setFont(Platform::ChineseUiFont(PanelFontPixels));

    // The layout is laid out in pixels and does not reflow: the window keeps its size.
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);

    Timer1 = new QTimer(this);
    Timer1->setInterval(TickMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    Timer1->start();

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{ }

void TForm1::Timer1Timer()
{
    Label1->setText(Period::FormatTimeText(m_clock.localNow()));
    Memo1->setPlainText(Period::ComposeClockLines(Label1->text()).join(u'\n'));
}
