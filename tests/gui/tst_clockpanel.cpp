// The clock panel on its own: what a showing changes of its text, what it paints again, and
// what it leaves on the screen, in the window's theme, font and size.

#include "Clock.h"
#include "ClockPanel.h"
#include "ClockText.h"
#include "ProgramFont.h"
#include "Startup.h"
#include "WindowSuite.h"

#include <QPaintEvent>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class TestClockPanel : public WindowSuite
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Startup::prepareApplication(); }
    void init();
    void selectionOnOtherLinesSurvivesTheTick_data();
    void selectionOnOtherLinesSurvivesTheTick();
    void typedTextVanishesWhereverTyped_data();
    void typedTextVanishesWhereverTyped();
    void tickChangesOnlyTheTimeLine();
    void tickLeavesTheScreenAsDrawnAnew_data();
    void tickLeavesTheScreenAsDrawnAnew();

private:
    QStringList panelLines() const { return m_panel->toPlainText().split(u'\n'); }
    QStringList expectedLines() const
    {
        return Period::ComposeClockLines(Period::FormatTimeText(m_clock.localNow()));
    }
    // What the window's tick hands the panel.
    void showNow() { m_panel->showLines(expectedLines()); }
    void tickAt(const QDateTime &time)
    {
        m_clock.set(time);
        showNow();
    }
    // Selects the whole of line \a line of the panel, as a user dragging over it would.
    void selectPanelLine(int line)
    {
        const QTextBlock block = m_panel->document()->findBlockByNumber(line);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_panel->setTextCursor(cursor);
    }

    QWidget *m_host = nullptr;
    ClockPanel *m_panel = nullptr;
};

void TestClockPanel::init()
{
    m_clock.set(QDateTime(QDate(2014, 1, 25), QTime(14, 24, 23)));
    // The panel as the window holds it: its place and size, its font, its scroll bar.
    auto host = std::make_unique<QWidget>();
    m_host = host.get();
    m_host->resize(969, 608);
    m_panel = new ClockPanel(m_host);
    m_panel->setObjectName(u"Memo1"_s);
    m_panel->setGeometry(615, 0, 354, 608);
    m_panel->setFont(ProgramFont::chinese(ProgramFont::PanelPixels));
    m_panel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_panel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QVERIFY(showWindow(std::move(host)));
}

namespace {

// The changes to the clock panel's text, as its document reports them: the panel passes each on
// to assistive technology as it is, so what is reported here is what a screen reader hears of.
struct TextChange
{
    int position;
    int removed;
    int added;
};

// The parts of a widget that it paints, for as long as it lives.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    QRegion painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return false;
    }

private:
    QWidget *m_widget;
};

} // namespace

void TestClockPanel::selectionOnOtherLinesSurvivesTheTick_data()
{
    QTest::addColumn<int>("line");
    QTest::newRow("header") << 1;
    QTest::newRow("description") << 3;
    QTest::newRow("meridian") << 5;
}

void TestClockPanel::selectionOnOtherLinesSurvivesTheTick()
{
    QFETCH(int, line);
    showNow();
    selectPanelLine(line);
    const QString selected = m_panel->textCursor().selectedText();
    QCOMPARE(selected, expectedLines().at(line));

    // Each second, and across a minute and an hour, which change more of the time line.
    for (const QTime time : { QTime(14, 24, 24), QTime(14, 24, 59), QTime(14, 25, 0),
             QTime(14, 59, 59), QTime(13, 0, 0) }) {
        tickAt(QDateTime(m_clock.localNow().date(), time));
        QCOMPARE(panelLines(), expectedLines());
        QCOMPARE(m_panel->textCursor().selectedText(), selected);
    }
}

void TestClockPanel::typedTextVanishesWhereverTyped_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("atEnd");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("newLine");
    QTest::newRow("before the time") << 0 << false << u"typed"_s << false;
    QTest::newRow("after the time") << 0 << true << u"typed"_s << false;
    QTest::newRow("a digit into the time") << 0 << true << u"9"_s << false;
    QTest::newRow("a line break in the time") << 0 << true << QString() << true;
    QTest::newRow("into a spacer line") << 2 << true << u"typed"_s << false;
    QTest::newRow("into the description") << 3 << false << u"typed"_s << false;
    QTest::newRow("a line after the last") << 5 << true << u"typed"_s << true;
}

void TestClockPanel::typedTextVanishesWhereverTyped()
{
    QFETCH(int, line);
    QFETCH(bool, atEnd);
    QFETCH(QString, typed);
    QFETCH(bool, newLine);
    showNow();
    QTextCursor cursor(m_panel->document()->findBlockByNumber(line));
    if (atEnd)
        cursor.movePosition(QTextCursor::EndOfBlock);
    m_panel->setTextCursor(cursor);
    m_panel->setFocus();
    QTest::keyClicks(m_panel, typed);
    if (newLine)
        QTest::keyClick(m_panel, Qt::Key_Return);
    QVERIFY(panelLines() != expectedLines());

    tickAt(m_clock.localNow().addSecs(1));
    QCOMPARE(panelLines(), expectedLines());
    QCOMPARE(m_panel->document()->blockCount(), 6);
}

void TestClockPanel::tickChangesOnlyTheTimeLine()
{
    showNow();
    QList<TextChange> changes;
    connect(m_panel->document(), &QTextDocument::contentsChange, this,
        [&changes](int position, int removed, int added) {
            changes.append({ position, removed, added });
        });
    QWidget *const viewport = m_panel->viewport();
    QCoreApplication::sendPostedEvents(); // the whole panel painted once
    const PaintWatch paints(viewport);
    // Nor is anything beneath the text painted again: the panel's frame, its page, the window.
    const PaintWatch panelPaints(m_panel);
    const PaintWatch pagePaints(m_host);
    // The band of the viewport the time line takes: as tall as the caret there, and a rounded
    // pixel or two more, well short of the next line.
    const QRect caret = m_panel->cursorRect(QTextCursor(m_panel->document()));
    const QRect timeLine(0, caret.top() - 2, viewport->width(), caret.height() + 4);

    // 14:24:23 to 14:24:24: one digit, the last of the seconds, and only its line is painted.
    tickAt(m_clock.localNow().addSecs(1));
    QCoreApplication::sendPostedEvents();
    const QString timeText = Period::FormatTimeText(m_clock.localNow());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(changes.constFirst().position, int(timeText.size() - 2));
    QCOMPARE(changes.constFirst().removed, 1);
    QCOMPARE(changes.constFirst().added, 1);
    QVERIFY(!paints.painted.isEmpty());
    QVERIFY2(timeLine.contains(paints.painted.boundingRect()),
        qPrintable(u"painted %1 px from %2 px down, the time line is %3 px from %4 px"_s
                       .arg(paints.painted.boundingRect().height())
                       .arg(paints.painted.boundingRect().top())
                       .arg(timeLine.height())
                       .arg(timeLine.top())));
    // Of that line, only about the changed digit: far less than the line.
    QVERIFY2(paints.painted.boundingRect().width() < viewport->width() / 4,
        qPrintable(u"painted %1 of %2 px across"_s.arg(paints.painted.boundingRect().width())
                       .arg(viewport->width())));
    QVERIFY(panelPaints.painted.isEmpty());
    QVERIFY(pagePaints.painted.isEmpty());

    // A new minute and a new hour change more of the time line, and nothing else.
    for (const QTime time : { QTime(14, 25, 0), QTime(14, 59, 59), QTime(13, 0, 0) }) {
        changes.clear();
        tickAt(QDateTime(m_clock.localNow().date(), time));
        QVERIFY(!changes.isEmpty());
        for (const TextChange &change : std::as_const(changes))
            QVERIFY(change.position + change.removed <= timeText.size());
        QCOMPARE(panelLines(), expectedLines());
    }
}

void TestClockPanel::tickLeavesTheScreenAsDrawnAnew_data()
{
    QTest::addColumn<QList<QDateTime>>("times");
    QTest::addColumn<int>("selectedFrom"); // a selection on the time line from here, or -1
    QTest::addColumn<int>("panelWidth"); // or 0 for the panel as laid out
    const auto times = [](QDate day, std::initializer_list<QTime> list) {
        QList<QDateTime> result;
        for (const QTime time : list)
            result.append(QDateTime(day, time));
        return result;
    };
    const QDate day(2014, 1, 25);
    QTest::newRow("seconds") << times(
        day, { QTime(14, 24, 24), QTime(14, 24, 25), QTime(14, 24, 30) })
                             << -1 << 0;
    QTest::newRow("1 to 0 and back")
        << times(day, { QTime(14, 24, 30), QTime(14, 24, 31), QTime(14, 11, 11), QTime(14, 10, 0) })
        << -1 << 0;
    QTest::newRow("minute and hour")
        << times(day, { QTime(14, 24, 59), QTime(14, 25, 0), QTime(14, 59, 59), QTime(15, 0, 0) })
        << -1 << 0;
    QTest::newRow("selection over the seconds")
        << times(day, { QTime(14, 24, 24), QTime(14, 24, 25), QTime(14, 25, 0) }) << 14 << 0;
    // Within one period into a year of five digits: the rest of the line moves along.
    QTest::newRow("a longer line")
        << (times(QDate(9999, 12, 31), { QTime(23, 59, 58), QTime(23, 59, 59) })
               << times(QDate(10000, 1, 1), { QTime(0, 0, 0) }))
        << -1 << 0;
    // A panel too narrow for the time line: the line wraps, and the change may move its break.
    QTest::newRow("a wrapped line")
        << times(day, { QTime(14, 24, 24), QTime(14, 24, 59), QTime(14, 25, 0) }) << -1 << 150;
}

void TestClockPanel::tickLeavesTheScreenAsDrawnAnew()
{
    QFETCH(const QList<QDateTime>, times);
    QFETCH(int, selectedFrom);
    QFETCH(int, panelWidth);
    // A tick paints again only the part of the panel that changed: what it leaves on the screen
    // must be what painting the whole panel again gives.
    if (panelWidth > 0)
        m_panel->resize(panelWidth, m_panel->height());
    showNow();
    QCOMPARE(m_panel->document()->firstBlock().layout()->lineCount() > 1, panelWidth > 0);
    if (selectedFrom >= 0) {
        QTextCursor cursor(m_panel->document());
        cursor.setPosition(selectedFrom);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_panel->setTextCursor(cursor);
    }
    QWidget *const viewport = m_panel->viewport();
    QCoreApplication::sendPostedEvents();
    const auto onScreen = [this, viewport] {
        const QPoint at = viewport->mapTo(m_host, QPoint());
        return m_host->screen()
            ->grabWindow(m_host->winId(), at.x(), at.y(), viewport->width(), viewport->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    if (QGuiApplication::platformName().startsWith(u"wayland"_s))
        QSKIP("Wayland gives a client no way to read its window's pixels back");
    QVERIFY(!onScreen().isNull());
    for (const QDateTime &time : times) {
        tickAt(time);
        QCoreApplication::sendPostedEvents();
        const QImage afterTick = onScreen();
        viewport->repaint();
        QCOMPARE(afterTick, onScreen());
    }
}

QTEST_MAIN(TestClockPanel)
#include "tst_clockpanel.moc"
