#include "Unit1.h"

#include "Application.h"
#include "BuildSettings.h"
#include "Clock.h"
#include "ClockText.h"
#include "ContentStore.h"
#include "Files.h"
#include "Fonts.h"
#include "Links.h"
#include "MessageBox.h"
#include "PeriodReader.h"
#include "PeriodTable.h"
#include "Startup.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int TickMilliseconds = 1000;
constexpr int StatusBarHeight = 19;

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm1(FormEnvironment {}, parent)
{ }

TForm1::TForm1(const FormEnvironment &environment, QWidget *parent)
    : QMainWindow(parent)
    , m_clock(environment.clock ? *environment.clock : Platform::SystemClock::instance())
    , m_reader(std::make_unique<Content::PeriodReader>(environment.programDirectory))
{
    setupUi(this);
    setCentralWidget(ClientArea);

    StatusBar1->setFixedHeight(StatusBarHeight);
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(u"StatusPanel"_s);
    // The one panel spans the whole bar, so its text is never cut short.
    StatusBar1->addWidget(StatusPanel, 1);

    // The layout is laid out in pixels and does not reflow: the window keeps its size and can
    // be minimised but not maximised. Set before the fonts: under a style sheet, changing the
    // window flags polishes the controls again and drops the fonts set on them.
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);

    applyFonts();
    loadLayoutContent();

    Timer1 = new QTimer(this);
    Timer1->setInterval(TickMilliseconds);
    connectHandlers();
    Timer1->start();

    // Tab runs through the buttons and the shown page in this order. The page tabs take the
    // focus for the page control, so the order names them right after it.
    QWidget *const tabOrder[] = { Button1, Button2, PageControl1, PageControl1->tabBar(), Memo1,
        ListBox1, Memotxt, Memo2, Button3 };
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Button1->setFocus(Qt::OtherFocusReason);

    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::applyFonts()
{
    // The start-up makes the window font the application's, which is how it reaches every
    // control under a style sheet; set here too for a window built without it.
    setFont(Platform::chineseUiFont(Startup::WindowFontPixels));
    const QFont articleFont = Platform::chineseUiFont(Startup::PanelFontPixels);
    Memo1->setFont(articleFont);
    Memotxt->setFont(articleFont);
}

void TForm1::loadLayoutContent()
{
    // Without the theme, the clock panel shows in its own red.
    QPalette clockPalette = Memo1->palette();
    clockPalette.setColor(QPalette::Text, Qt::red);
    Memo1->setPalette(clockPalette);

    Image2->setImage(QImage::fromData(
        Content::readItem(Content::LayoutItem::ClockPicture, Content::ItemType::Layout), "PNG"));
    ListBox1->addItems(Period::ListCaptions());
    Memotxt->setPlainText(Content::readLayoutText(Content::LayoutItem::Introduction));
    Memo2->setPlainText(Content::readLayoutText(Content::LayoutItem::Origins));
    StatusPanel->setText(Content::readLayoutText(Content::LayoutItem::Status));
    Label2->setText(
        QStringLiteral(TESSAMID_PUBLISHER_SITE_NAME) + u' ' + QStringLiteral(TESSAMID_UPDATE_HOST));
    Label2->adjustSize();
}

void TForm1::connectHandlers()
{
    connect(Timer1, &QTimer::timeout, this, Platform::guarded(this, &TForm1::Timer1Timer));
    connect(Button1, &QPushButton::clicked, this, Platform::guarded(this, &TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, Platform::guarded(this, &TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, Platform::guarded(this, &TForm1::Button3Click));
    // A row chosen by keyboard or by mouse. The list follows the selection, not the current
    // row: focus arriving by keyboard makes the first row current without choosing it. A click
    // reads its row even when the row was chosen already, so that it brings back an article
    // typed over; a click that chose its row at the press has been read then.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] {
        if (m_listPressed)
            m_readAtPress = true;
        Platform::guarded(this, &TForm1::ListBox1Click)();
    });
    connect(ListBox1, &QListWidget::itemClicked, this, [this] {
        m_listPressed = false;
        if (!std::exchange(m_readAtPress, false))
            Platform::guarded(this, &TForm1::ListBox1Click)();
    });
    ListBox1->viewport()->installEventFilter(this);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_listPressed = true;
        m_readAtPress = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TForm1::versionText() const
{
    return Edit_SoftVer->text();
}

QString TForm1::TempChartPath() const
{
    return m_reader->TempChartPath().value_or(QString());
}

void TForm1::FormCreate()
{
    ProductId = u"velantrix"_s;
    setWindowTitle(u"Tessamid"_s + versionText());
}

void TForm1::Button1Click()
{
    close();
}

void TForm1::Button2Click()
{
    openLink(Platform::queryLink(QStringLiteral(TESSAMID_UPDATE_HOST), ProductId + versionText()));
}

void TForm1::Button3Click()
{
    openLink(
        Platform::queryLink(QStringLiteral(TESSAMID_REFERENCE_HOST), ProductId + versionText()));
}

void TForm1::openLink(const QUrl &link)
{
    if (Platform::openLink(link))
        return;
    // With no browser to take the link, the user can still open it by hand.
    Platform::MessageBox::show(this, QMessageBox::Critical, Platform::applicationTitle(),
        u"无法用默认浏览器打开网页。请复制下面的网址，在浏览器中手动打开：\n\n"_s + link.toString(),
        QMessageBox::Ok, QMessageBox::Ok);
}

void TForm1::ListBox1Click()
{
    const QList<QListWidgetItem *> chosen = ListBox1->selectedItems();
    if (chosen.isEmpty())
        return;
    const int row = ListBox1->row(chosen.constFirst());
    Content::PeriodReading reading;
    try {
        reading = m_reader->read(row + 1);
    } catch (...) {
        // Nothing changed, so the highlight goes back to the row whose article is shown.
        showReadRow();
        throw;
    }
    Memotxt->setPlainText(reading.article);
    m_shownRow = row;
    // Never one period's chart beside another period's article.
    if (reading.chart.isNull())
        Image1->clear();
    else
        Image1->setImage(reading.chart);
}

void TForm1::showReadRow()
{
    const QSignalBlocker quiet(ListBox1);
    if (m_shownRow >= 0)
        ListBox1->setCurrentRow(m_shownRow, QItemSelectionModel::ClearAndSelect);
    else
        ListBox1->clearSelection();
}

void TForm1::FormClose()
{
    m_reader->removeChartFile();
}

void TForm1::Timer1Timer()
{
    Label1->setText(Period::FormatTimeText(m_clock.localNow()));
    Memo1->setPlainText(Period::ComposeClockLines(Label1->text()).join(u'\n'));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Once, however many ways of closing arrive together (a close request during a logout).
    if (!std::exchange(m_closed, true))
        Platform::guarded(this, &TForm1::FormClose)();
    QMainWindow::closeEvent(event);
}

void TForm1::showEvent(QShowEvent *event)
{
    // Centred on the desktop the first time it is shown, and left where the user puts it.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *desktop = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(desktop->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}
