#include "Unit1.h"

#include "Clock.h"
#include "ClockText.h"
#include "ContentStore.h"
#include "Definitions.h"
#include "ErrorBox.h"
#include "Files.h"
#include "FirstShow.h"
#include "Links.h"
#include "MessageBox.h"
#include "PeriodReader.h"
#include "PeriodTable.h"
#include "ProgramFont.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QtMath>

#include <iterator>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int TickMilliseconds = 1000;
constexpr int StatusBarHeight = 19;

// The web address "http://HOST/?qq=VALUE". The host is fixed by the build and the value is only
// ever the query: whatever it holds, it cannot change where the link leads.
QUrl queryLink(QStringView host, const QString &value)
{
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(host.toString(), QUrl::StrictMode);
    url.setPath(u"/"_s);
    url.setQuery(u"qq="_s + value);
    return url;
}

} // namespace

TForm1::TForm1(QWidget *parent)
    : TForm1(FormEnvironment {}, parent)
{ }

TForm1::TForm1(const FormEnvironment &environment, QWidget *parent)
    : QMainWindow(parent)
    , m_clock(environment.clock ? *environment.clock : Platform::SystemClock::instance())
    , m_reader(std::make_unique<Content::PeriodReader>(environment.programDirectory))
    , m_screenFacts(environment.screen)
{
    setupUi(this);
    setCentralWidget(ClientArea);

    StatusBar1->setFixedHeight(StatusBarHeight);
    StatusPanel = new QLabel(StatusBar1);
    StatusPanel->setObjectName(u"StatusPanel"_s);
    // The one panel spans the whole bar, so its text is never cut short.
    StatusBar1->addWidget(StatusPanel, 1);

    // The layout is laid out in pixels and does not reflow: the window keeps its size and can
    // be minimised but not maximised. Before the fonts: under a style sheet, setWindowFlags()
    // polishes the widgets again, which drops the fonts set on them.
    Q_ASSERT(size() == ClientSize);
    setFixedSize(ClientSize);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);

    // The version the caption and the links read, held where they read it.
    Edit_SoftVer->setText(Identity::Version.toString());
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
    // The start-up makes the window font the application font, which is how it reaches every
    // widget under a style sheet; set here too for a window built without it.
    setFont(ProgramFont::chinese(ProgramFont::WindowPixels));
    const QFont articleFont = ProgramFont::chinese(ProgramFont::PanelPixels);
    Memo1->setFont(articleFont);
    Memotxt->setFont(articleFont);
}

void TForm1::loadLayoutContent()
{
    // Only the compressed picture is kept: the box decodes it for each size it is shown at.
    Image2->setImageData(
        Content::itemBytes(Content::LayoutItem::ClockPicture, Content::ItemType::Layout), "PNG");
    ListBox1->addItems(Period::ListCaptions());
    // The hidden pages' texts are readable at once (by assistive technology too) but laid out
    // only when first shown, as that loads every glyph: they go into the documents, and the
    // cursors come back to the start on the first show, where setPlainText() would put them.
    Memotxt->document()->setPlainText(Content::readLayoutText(Content::LayoutItem::Introduction));
    Memo2->document()->setPlainText(Content::readLayoutText(Content::LayoutItem::Origins));
    for (QPlainTextEdit *panel : { Memotxt, Memo2 }) {
        panel->document()->setModified(false);
        Widgets::whenFirstShown(
            panel, [panel] { panel->setTextCursor(QTextCursor(panel->document())); });
    }
    StatusPanel->setText(Content::readLayoutText(Content::LayoutItem::Status));
    Label2->setText(Sites::PublisherSiteName.toString() + u' ' + Sites::UpdateHost);
    Widgets::whenFirstShown(Label2, [this] { Label2->adjustSize(); });
}

void TForm1::connectHandlers()
{
    connect(Timer1, &QTimer::timeout, this, Widgets::guarded(this, &TForm1::Timer1Timer));
    connect(Button1, &QPushButton::clicked, this, Widgets::guarded(this, &TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, Widgets::guarded(this, &TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, Widgets::guarded(this, &TForm1::Button3Click));
    connect(
        ListBox1, &Widgets::ListBox::chosen, this, Widgets::guarded(this, &TForm1::ListBox1Click));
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
    openLink(queryLink(Sites::UpdateHost, ProductId + versionText()));
}

void TForm1::Button3Click()
{
    openLink(queryLink(Sites::ReferenceHost, ProductId + versionText()));
}

void TForm1::openLink(const QUrl &link)
{
    // With no browser to take the link, the user can still open it by hand.
    Widgets::openLink(link, this, Widgets::guarded(this, [this, link] {
        Widgets::MessageBox::show(this, QMessageBox::Critical, Widgets::applicationTitle(),
            u"无法用默认浏览器打开网页。请复制下面的网址，在浏览器中手动打开：\n\n"_s
                + link.toString(),
            QMessageBox::Ok, QMessageBox::Ok);
    }));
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
    Memo1->showLines(Period::ComposeClockLines(Label1->text()));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Once, however many ways of closing arrive together (a close request during a logout).
    if (!std::exchange(m_closed, true))
        Widgets::guarded(this, &TForm1::FormClose)();
    QMainWindow::closeEvent(event);
}

void TForm1::showEvent(QShowEvent *event)
{
    // Centred on the desktop the first time it is shown, and left where the user puts it.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *desktop = screen()) {
            QRect frame = frameGeometry();
            QRect workArea = desktop->availableGeometry();
            QPoint client;
            // What the system said of the screen, where it is the one the window opened on.
            if (m_screenFacts && desktop == QGuiApplication::primaryScreen()) {
                const qreal ratio = devicePixelRatioF();
                // Qt places a screen's pixels from its top left corner on, at the window's scale.
                const QPoint origin = desktop->geometry().topLeft();
                const QRect &pixels = m_screenFacts->workArea;
                workArea
                    = QRect(origin + (pixels.topLeft() - origin) / ratio, pixels.size() / ratio);
                // Until the window manager has framed the window, Qt knows no frame and places
                // the client area where it is told: the frame the system said it gives goes
                // round it.
                if (frame == geometry()) {
                    const QMargins &margins = m_screenFacts->frame;
                    client = QPoint(qCeil(margins.left() / ratio), qCeil(margins.top() / ratio));
                    frame.adjust(-client.x(), -client.y(), qCeil(margins.right() / ratio),
                        qCeil(margins.bottom() / ratio));
                }
            }
            frame.moveCenter(workArea.center());
            move(frame.topLeft() + client);
        }
    }
    QMainWindow::showEvent(event);
}
