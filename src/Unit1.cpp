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
#include "StyleManager.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int TickMilliseconds = 1000;
constexpr int StatusBarHeight = 19;

// The relative luminance of a colour, as WCAG 2 defines it.
double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
        + 0.0722 * linear(colour.blueF());
}

// The clock panel's own red, as near pure red as reads at 4.5:1 on the panel's base, the contrast
// WCAG asks of text: pure red reads at 4.0:1 on white and under 4:1 on a dark base. On a light
// base it is darkened just enough, on a dark one lightened.
QColor clockRed(const QColor &base)
{
    const double background = relativeLuminance(base);
    const auto contrast = [background](const QColor &text) {
        const double foreground = relativeLuminance(text);
        return (std::max(foreground, background) + 0.05)
            / (std::min(foreground, background) + 0.05);
    };
    // Light text reads better on a dark base, dark text on a light one.
    const bool dark = background < 0.179;
    QColor red(Qt::red);
    for (int step = 1; step <= 40 && contrast(red) < 4.5; ++step) {
        const float change = 0.025f * float(step);
        red = dark ? QColor::fromRgbF(1.0f, change, change) : QColor::fromRgbF(1.0f - change, 0, 0);
    }
    return red;
}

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
    showClockRed();

    // Only the compressed picture is kept: the box decodes it for each size it is shown at.
    Image2->setImageData(
        Content::itemBytes(Content::LayoutItem::ClockPicture, Content::ItemType::Layout), "PNG");
    ListBox1->addItems(Period::ListCaptions());
    // What the pages not shown hold is there from the start, to be read at once (by assistive
    // technology too); laying it out waits until a page is first shown, as that loads every
    // glyph it holds. Set through the panels, the texts would be laid out now: they go into the
    // documents, and the cursors, which went to the ends of the texts, come back to the start
    // on the first show, where setPlainText() would have left them.
    Memotxt->document()->setPlainText(Content::readLayoutText(Content::LayoutItem::Introduction));
    Memo2->document()->setPlainText(Content::readLayoutText(Content::LayoutItem::Origins));
    for (QPlainTextEdit *panel : { Memotxt, Memo2 }) {
        panel->document()->setModified(false);
        whenFirstShown(panel, [panel] { panel->setTextCursor(QTextCursor(panel->document())); });
    }
    StatusPanel->setText(Content::readLayoutText(Content::LayoutItem::Status));
    Label2->setText(
        QStringLiteral(TESSAMID_PUBLISHER_SITE_NAME) + u' ' + QStringLiteral(TESSAMID_UPDATE_HOST));
    whenFirstShown(Label2, [this] { Label2->adjustSize(); });
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);
    fillClockPanelBackground();
}

void TForm1::showClockRed()
{
    // Without the theme, the clock panel shows in its own red, readable on its base; only the
    // text's colour is its own, the rest follows the desktop, light or dark, and when the
    // desktop changes between them, the red changes with it. The theme brings its own colours.
    QPalette clockPalette = Memo1->palette();
    const QColor red = clockRed(clockPalette.color(QPalette::Base));
    if (clockPalette.isBrushSet(QPalette::Active, QPalette::Text)
        && clockPalette.color(QPalette::Text) == red)
        return;
    clockPalette.setColor(QPalette::Text, red);
    Memo1->setPalette(clockPalette);
}

void TForm1::fillClockPanelBackground()
{
    // A change to the panel's text repaints the viewport alone. Under the theme the viewport is
    // transparent, and every widget beneath it (window, page control, page, panel) is painted
    // again under each change; filling its plain background itself, the viewport spares them.
    QWidget *const viewport = Memo1->viewport();
    const QBrush &background = viewport->palette().brush(viewport->backgroundRole());
    viewport->setAttribute(
        Qt::WA_OpaquePaintEvent, background.style() == Qt::SolidPattern && background.isOpaque());
}

void TForm1::whenFirstShown(QWidget *widget, std::function<void()> action)
{
    widget->installEventFilter(this);
    m_firstShows.emplace_back(widget, std::move(action));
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
    // A desktop changing between light and dark while the program runs, in the standard look.
    if (watched == Memo1 && event->type() == QEvent::PaletteChange
        && Platform::StyleManager::activeStyleName().isEmpty())
        showClockRed();
    if (watched == Memo1->viewport()) {
        if (event->type() == QEvent::PaletteChange)
            fillClockPanelBackground();
        else if (event->type() == QEvent::Paint
            && Memo1->viewport()->testAttribute(Qt::WA_OpaquePaintEvent)) {
            QWidget *const viewport = Memo1->viewport();
            QPainter(viewport).fillRect(static_cast<QPaintEvent *>(event)->rect(),
                viewport->palette().brush(viewport->backgroundRole()));
        }
    }
    if (event->type() == QEvent::Show) {
        if (watched == Memo1 && m_clockPanelBehind && clockPanelSeen()) {
            m_clockPanelBehind = false;
            showClockLines();
        }
        // Before the widget's own show handling, so the widget first shows what it holds.
        const auto first = std::find_if(m_firstShows.begin(), m_firstShows.end(),
            [watched](const auto &entry) { return entry.first == watched; });
        if (first != m_firstShows.end()) {
            const std::function<void()> action = std::move(first->second);
            watched->removeEventFilter(this);
            m_firstShows.erase(first);
            action();
        }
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
    // With no browser to take the link, the user can still open it by hand.
    Platform::openLink(link, this, Platform::guarded(this, [this, link] {
        Platform::MessageBox::show(this, QMessageBox::Critical, Platform::applicationTitle(),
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
    // Nothing is laid out or painted for a panel no one can see: it catches up when shown.
    m_clockPanelBehind = !clockPanelSeen();
    if (!m_clockPanelBehind)
        showClockLines();
}

bool TForm1::clockPanelSeen() const
{
    return Memo1->isVisible() && !isMinimized();
}

void TForm1::showClockLines()
{
    const QStringList lines = Period::ComposeClockLines(Label1->text());
    QTextDocument *const document = Memo1->document();
    // When the panel holds exactly the other lines, only the time line changes, and only where
    // it differs: a selection on the other lines stays, only that line is laid out and painted
    // again, and assistive technology hears of those characters alone. Anything else the panel
    // holds, typed text in the other lines included, gives way to the whole six lines.
    bool othersHeld = document->blockCount() == lines.size() && lines.size() > 1;
    QTextBlock block = document->firstBlock();
    for (qsizetype line = 1; othersHeld && line < lines.size(); ++line) {
        block = block.next();
        othersHeld = block.text() == lines.at(line);
    }
    if (!othersHeld) {
        showAllClockLines(lines);
        return;
    }
    const QString held = document->firstBlock().text();
    const QString &wanted = lines.constFirst();
    qsizetype same = 0; // characters alike at the start
    while (same < held.size() && same < wanted.size() && held.at(same) == wanted.at(same))
        ++same;
    if (same == held.size() && same == wanted.size())
        return;
    qsizetype sameAtEnd = 0; // and at the end, after those
    while (sameAtEnd < held.size() - same && sameAtEnd < wanted.size() - same
        && held.at(held.size() - 1 - sameAtEnd) == wanted.at(wanted.size() - 1 - sameAtEnd))
        ++sameAtEnd;

    // Where on the panel the changed characters stand, before and after: a cursor's rectangle
    // is as tall as its line, and the line is drawn from the left.
    const auto edgeAt = [this, document](qsizetype position) {
        QTextCursor at(document);
        at.setPosition(int(position));
        return Memo1->cursorRect(at);
    };
    const QRect startBefore = edgeAt(same);
    const int endBefore = edgeAt(held.size() - sameAtEnd).left();
    const int linesBefore = document->firstBlock().layout()->lineCount();

    // As setPlainText() does: the tick's change is nothing the user could undo.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    {
        // The panel would repaint the whole line; it is told below what changed on it. The
        // document still reports the change to the panel's editing and to assistive technology.
        const QSignalBlocker quietLayout(document->documentLayout());
        QTextCursor change(document);
        // One edit, reported once; inside it the cursor asks nothing of the layout.
        change.beginEditBlock();
        change.setPosition(int(same));
        change.setPosition(int(held.size() - sameAtEnd), QTextCursor::KeepAnchor);
        change.insertText(wanted.mid(same, wanted.size() - same - sameAtEnd));
        change.endEditBlock();
    }
    document->setUndoRedoEnabled(undo);
    document->setModified(false);

    const QRect startAfter = edgeAt(same);
    if (startAfter != startBefore || document->firstBlock().layout()->lineCount() != linesBefore) {
        // The time line took more or fewer lines: the panel lays out and paints it all again.
        showAllClockLines(lines);
        return;
    }
    QRect changed;
    if (linesBefore == 1) {
        // When the rest of the line kept its place, only the changed characters are painted
        // again; otherwise everything from them to the end of the longer line, the rest being
        // the same characters before and after. A few pixels either side take in the glyphs'
        // overhang and smoothing.
        const int endAfter = edgeAt(wanted.size() - sameAtEnd).left();
        const int right = endAfter == endBefore
            ? endAfter
            : std::max(endBefore, endAfter) + (edgeAt(wanted.size()).left() - endAfter);
        const int overhang = std::max(2, startAfter.height() / 8);
        changed
            = QRect(QPoint(startAfter.left(), startAfter.top()), QPoint(right, startAfter.bottom()))
                  .adjusted(-overhang, -1, overhang, 1);
    } else {
        // A time line wrapped in a narrow panel: from the changed line to the end of the text.
        changed = QRect(QPoint(0, startAfter.top() - 1),
            QPoint(Memo1->viewport()->width(), edgeAt(wanted.size()).bottom() + 1));
    }
    Memo1->viewport()->update(changed);
}

void TForm1::showAllClockLines(const QStringList &lines)
{
    Memo1->setPlainText(lines.join(u'\n'));
    // The panel's lines are drawn again every second; kept shaped, they are not shaped again
    // for each drawing.
    for (QTextBlock block = Memo1->document()->firstBlock(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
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
