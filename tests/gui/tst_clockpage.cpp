#include "Clock.h"
#include "ClockText.h"
#include "MessageBox.h"
#include "Startup.h"
#include "Unit1.h"

#include <QAccessible>
#include <QLabel>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

class TestClockPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Startup::prepareApplication(); }
    void init();
    void cleanup();
    void tickShowsCurrentPeriod_data();
    void tickShowsCurrentPeriod();
    void typedTextVanishesAtNextTick();
    void followsClockSetBack();
    void timerDrivesTheTick();
    void selectionOnOtherLinesSurvivesTheTick_data();
    void selectionOnOtherLinesSurvivesTheTick();
    void typedTextVanishesWhereverTyped_data();
    void typedTextVanishesWhereverTyped();
    void timerKeepsSelectionAndClearsTypedText();
    void timerCrossesThePeriodBoundary();
    void tickChangesOnlyTheTimeLine();
    void tickLeavesTheScreenAsDrawnAnew_data();
    void tickLeavesTheScreenAsDrawnAnew();
    void hiddenPanelCatchesUpWhenShown_data();
    void hiddenPanelCatchesUpWhenShown();
    void otherPagesReadyBeforeTheyShow();

private:
    QStringList panelLines() const { return m_form->Memo1->toPlainText().split(u'\n'); }
    QStringList expectedLines() const
    {
        return Period::ComposeClockLines(Period::FormatTimeText(m_clock.localNow()));
    }
    void tickAt(const QDateTime &time)
    {
        m_clock.set(time);
        m_form->Timer1Timer();
    }
    // Selects the whole of line \a line of the clock panel, as a user dragging over it would.
    void selectPanelLine(int line)
    {
        const QTextBlock block = m_form->Memo1->document()->findBlockByNumber(line);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_form->Memo1->setTextCursor(cursor);
    }

    Platform::FixedClock m_clock;
    std::unique_ptr<TForm1> m_form;
};

void TestClockPage::init()
{
    m_clock.set(QDateTime(QDate(2014, 1, 25), QTime(14, 24, 23)));
    m_form = std::make_unique<TForm1>(FormEnvironment { &m_clock, {} });
    m_form->Timer1->stop(); // the tests tick by hand
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestClockPage::cleanup()
{
    m_form.reset();
    Platform::MessageBox::reset();
}

void TestClockPage::tickShowsCurrentPeriod_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("header");
    const QDate day(2014, 1, 25);
    QTest::newRow("22:59:59") << QDateTime(day, QTime(22, 59, 59))
                              << u"【亥时】 21:00-22:59（猪），五行为“水、木”。"_s;
    QTest::newRow("23:00:00") << QDateTime(day, QTime(23, 0, 0))
                              << u"【子时】 23:00-00:59（鼠），五行为“水”。"_s;
    QTest::newRow("01:00:00") << QDateTime(day, QTime(1, 0, 0))
                              << u"【丑时】 01:00-02:59（牛），五行为“土、金、水”。"_s;
}

void TestClockPage::tickShowsCurrentPeriod()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, header);
    m_clock.set(time);
    m_form->Timer1Timer();

    const QString timeText = Period::FormatTimeText(time);
    QCOMPARE(m_form->Label1->text(), timeText);
    QVERIFY(!m_form->Label1->isVisible());
    const QStringList lines = panelLines();
    QCOMPARE(lines, Period::ComposeClockLines(timeText));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(1), header);
    QCOMPARE(lines.at(2), u" "_s);
    QCOMPARE(lines.at(4), u" "_s);
}

void TestClockPage::typedTextVanishesAtNextTick()
{
    m_form->Timer1Timer();
    const QStringList before = panelLines();
    m_form->Memo1->setFocus();
    QTest::keyClick(m_form->Memo1, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m_form->Memo1, u"typed by hand"_s);
    QVERIFY(m_form->Memo1->toPlainText().contains(u"typed by hand"_s));

    m_clock.set(m_clock.localNow().addSecs(1));
    m_form->Timer1Timer();
    const QStringList after = panelLines();
    QCOMPARE(after.size(), 6);
    QVERIFY(!m_form->Memo1->toPlainText().contains(u"typed by hand"_s));
    QCOMPARE(after.at(0), u"2014年01月25日 14时24分24秒"_s);
    QCOMPARE(after.mid(1), before.mid(1));
}

void TestClockPage::followsClockSetBack()
{
    // Nothing is carried over from one tick to the next: a clock set back an hour shows at once.
    m_clock.set(QDateTime(QDate(2014, 1, 25), QTime(13, 10, 0)));
    m_form->Timer1Timer();
    QCOMPARE(panelLines().at(5), u"【未时】小肠经当令"_s);
    m_clock.set(QDateTime(QDate(2014, 1, 25), QTime(12, 10, 0)));
    m_form->Timer1Timer();
    QCOMPARE(panelLines().at(0), u"2014年01月25日 12时10分00秒"_s);
    QCOMPARE(panelLines().at(5), u"【午时】心经当令"_s);
}

void TestClockPage::timerDrivesTheTick()
{
    m_form->Timer1->start();
    QTRY_COMPARE_WITH_TIMEOUT(panelLines().size(), 6, 3000);
    QCOMPARE(panelLines().at(0), u"2014年01月25日 14时24分23秒"_s);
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

void TestClockPage::selectionOnOtherLinesSurvivesTheTick_data()
{
    QTest::addColumn<int>("line");
    QTest::newRow("header") << 1;
    QTest::newRow("description") << 3;
    QTest::newRow("meridian") << 5;
}

void TestClockPage::selectionOnOtherLinesSurvivesTheTick()
{
    QFETCH(int, line);
    m_form->Timer1Timer();
    selectPanelLine(line);
    const QString selected = m_form->Memo1->textCursor().selectedText();
    QCOMPARE(selected, expectedLines().at(line));

    // Each second, and across a minute and an hour, which change more of the time line.
    for (const QTime time : { QTime(14, 24, 24), QTime(14, 24, 59), QTime(14, 25, 0),
             QTime(14, 59, 59), QTime(13, 0, 0) }) {
        tickAt(QDateTime(m_clock.localNow().date(), time));
        QCOMPARE(panelLines(), expectedLines());
        QCOMPARE(m_form->Memo1->textCursor().selectedText(), selected);
    }
}

void TestClockPage::typedTextVanishesWhereverTyped_data()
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

void TestClockPage::typedTextVanishesWhereverTyped()
{
    QFETCH(int, line);
    QFETCH(bool, atEnd);
    QFETCH(QString, typed);
    QFETCH(bool, newLine);
    m_form->Timer1Timer();
    QTextCursor cursor(m_form->Memo1->document()->findBlockByNumber(line));
    if (atEnd)
        cursor.movePosition(QTextCursor::EndOfBlock);
    m_form->Memo1->setTextCursor(cursor);
    m_form->Memo1->setFocus();
    QTest::keyClicks(m_form->Memo1, typed);
    if (newLine)
        QTest::keyClick(m_form->Memo1, Qt::Key_Return);
    QVERIFY(panelLines() != expectedLines());

    tickAt(m_clock.localNow().addSecs(1));
    QCOMPARE(panelLines(), expectedLines());
    QCOMPARE(m_form->Memo1->document()->blockCount(), 6);
}

void TestClockPage::timerKeepsSelectionAndClearsTypedText()
{
    m_form->Timer1->start();
    QTRY_COMPARE_WITH_TIMEOUT(panelLines(), expectedLines(), 3000);
    selectPanelLine(3);
    const QString selected = m_form->Memo1->textCursor().selectedText();

    m_clock.set(m_clock.localNow().addSecs(1));
    QTRY_COMPARE_WITH_TIMEOUT(panelLines(), expectedLines(), 3000);
    QCOMPARE(m_form->Memo1->textCursor().selectedText(), selected);

    QTextCursor end(m_form->Memo1->document()->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    m_form->Memo1->setTextCursor(end);
    m_form->Memo1->setFocus();
    QTest::keyClicks(m_form->Memo1, u"typed by hand"_s);
    QVERIFY(m_form->Memo1->toPlainText().contains(u"typed by hand"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->Memo1->toPlainText().contains(u"typed by hand"_s), 3000);
    QCOMPARE(panelLines(), expectedLines());
}

void TestClockPage::timerCrossesThePeriodBoundary()
{
    m_clock.set(QDateTime(QDate(2014, 1, 25), QTime(14, 59, 59)));
    m_form->Timer1->start();
    QTRY_COMPARE_WITH_TIMEOUT(panelLines(), expectedLines(), 3000);
    QCOMPARE(panelLines().at(5), u"【未时】小肠经当令"_s);

    m_clock.set(QDateTime(QDate(2014, 1, 25), QTime(15, 0, 0)));
    QTRY_COMPARE_WITH_TIMEOUT(panelLines(), expectedLines(), 3000);
    QCOMPARE(panelLines().at(0), u"2014年01月25日 15时00分00秒"_s);
    QCOMPARE(panelLines().at(1), u"【申时】 15:00-16:59（猴），五行为“金、水”。"_s);
    QCOMPARE(panelLines().size(), 6);
}

void TestClockPage::tickChangesOnlyTheTimeLine()
{
    m_form->Timer1Timer();
    QList<TextChange> changes;
    connect(m_form->Memo1->document(), &QTextDocument::contentsChange, this,
        [&changes](int position, int removed, int added) {
            changes.append({ position, removed, added });
        });
    QWidget *const viewport = m_form->Memo1->viewport();
    QCoreApplication::sendPostedEvents(); // the whole panel painted once
    const PaintWatch paints(viewport);
    // Nor is anything beneath the text painted again: the panel's frame, its page, the window.
    const PaintWatch panelPaints(m_form->Memo1);
    const PaintWatch pagePaints(m_form->TabSheet4);
    // The band of the viewport the time line takes: as tall as the caret there, and a rounded
    // pixel or two more, well short of the next line.
    const QRect caret = m_form->Memo1->cursorRect(QTextCursor(m_form->Memo1->document()));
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

void TestClockPage::tickLeavesTheScreenAsDrawnAnew_data()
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
        << -1 << 0; // A panel too narrow for the time line: the line wraps, and the change may move
                    // its break.
    QTest::newRow("a wrapped line")
        << times(day, { QTime(14, 24, 24), QTime(14, 24, 59), QTime(14, 25, 0) }) << -1 << 150;
}

void TestClockPage::tickLeavesTheScreenAsDrawnAnew()
{
    QFETCH(const QList<QDateTime>, times);
    QFETCH(int, selectedFrom);
    QFETCH(int, panelWidth);
    // A tick paints again only the part of the panel that changed: what it leaves on the screen
    // must be what painting the whole panel again gives.
    if (panelWidth > 0)
        m_form->Memo1->resize(panelWidth, m_form->Memo1->height());
    m_form->Timer1Timer();
    QCOMPARE(m_form->Memo1->document()->firstBlock().layout()->lineCount() > 1, panelWidth > 0);
    if (selectedFrom >= 0) {
        QTextCursor cursor(m_form->Memo1->document());
        cursor.setPosition(selectedFrom);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_form->Memo1->setTextCursor(cursor);
    }
    QWidget *const viewport = m_form->Memo1->viewport();
    QCoreApplication::sendPostedEvents();
    const auto onScreen = [this, viewport] {
        const QPoint at = viewport->mapTo(m_form.get(), QPoint());
        return m_form->screen()
            ->grabWindow(m_form->winId(), at.x(), at.y(), viewport->width(), viewport->height())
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

void TestClockPage::hiddenPanelCatchesUpWhenShown_data()
{
    QTest::addColumn<bool>("minimised");
    QTest::newRow("another page shown") << false;
    QTest::newRow("window minimised") << true;
}

void TestClockPage::hiddenPanelCatchesUpWhenShown()
{
    QFETCH(bool, minimised);
    m_form->Timer1Timer();
    if (minimised) {
        m_form->showMinimized();
        QTRY_VERIFY(m_form->isMinimized());
    } else {
        m_form->PageControl1->setCurrentWidget(m_form->TabSheet1);
    }
    const int revision = m_form->Memo1->document()->revision();

    // Into the next period: no one sees the panel, so nothing of it is redone, while the time
    // text goes on.
    tickAt(m_clock.localNow().addSecs(60 * 60));
    tickAt(m_clock.localNow().addSecs(1));
    QCOMPARE(m_form->Label1->text(), Period::FormatTimeText(m_clock.localNow()));
    QCOMPARE(m_form->Memo1->document()->revision(), revision);

    // Shown again, it shows the time at once, before the next tick.
    if (minimised)
        m_form->showNormal();
    else
        m_form->PageControl1->setCurrentWidget(m_form->TabSheet4);
    QTRY_VERIFY(m_form->Memo1->isVisible() && !m_form->isMinimized());
    QCOMPARE(panelLines(), expectedLines());
    QCOMPARE(panelLines().at(5), u"【申时】膀胱经当令"_s);
}

void TestClockPage::otherPagesReadyBeforeTheyShow()
{
    // The texts of the pages not shown can be read before those pages are first shown...
    for (QPlainTextEdit *panel : { m_form->Memotxt, m_form->Memo2 }) {
        QVERIFY(!panel->isVisible());
        QVERIFY(!panel->toPlainText().isEmpty());
        QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(accessible && accessible->textInterface());
        QCOMPARE(
            accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
            panel->toPlainText());
    }
    // ...and show from their beginning, the cursor there, as any text set on a panel does.
    for (QWidget *page : { m_form->TabSheet1, m_form->TabSheet5 }) {
        m_form->PageControl1->setCurrentWidget(page);
        QPlainTextEdit *const panel = page->findChild<QPlainTextEdit *>(
            page == m_form->TabSheet1 ? u"Memotxt"_s : u"Memo2"_s);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->textCursor().position(), 0);
        QVERIFY(!panel->textCursor().hasSelection());
        QCOMPARE(panel->verticalScrollBar()->value(), 0);
        QVERIFY(!panel->document()->isModified());
        QVERIFY(!panel->document()->isUndoAvailable());
    }
}

QTEST_MAIN(TestClockPage)
#include "tst_clockpage.moc"
