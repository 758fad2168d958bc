/*
 * Tests the clock page of the main window. Each tick rewrites the clock panel Memo1 from the
 * suite's clock m_clock, whether the tick is run by hand through Timer1Timer or comes from the
 * started Timer1. Label1 takes the same time text but stays hidden. init fixes the clock and shows
 * the form without a chart file, so nothing ticks until a test asks for it. Every check compares
 * Memo1 with ComposeClockLines of FormatTimeText for the clock's present time. While Memo1 cannot
 * be seen it is left alone, and it catches up as soon as it is shown again.
 */
#include "Clock.h"
#include "ClockText.h"
#include "MessageBox.h"
#include "Startup.h"
#include "Unit1.h"
#include "WindowSuite.h"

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

class TestClockPage : public WindowSuite
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Startup::prepareApplication(); }
    void init();
    void tickShowsCurrentPeriod_data();
    void tickShowsCurrentPeriod();
    void typedTextVanishesAtNextTick();
    void followsClockSetBack();
    void timerDrivesTheTick();
    void timerKeepsSelectionAndClearsTypedText();
    void timerCrossesThePeriodBoundary();
    void hiddenPanelCatchesUpWhenShown_data();
    void hiddenPanelCatchesUpWhenShown();
    void otherPagesReadyBeforeTheyShow();

private:
    // Splitting on line breaks means a well-formed panel gives six entries; a typed line break
    // would show up as a seventh.
    QStringList panelLines() const { return m_form->Memo1->toPlainText().split(u'\n'); }
    QStringList expectedLines() const
    {
        // Recomputed from the clock at each call, so inside QTRY it follows every later
        // m_clock.set until the timer's tick matches it.
        return Period::ComposeClockLines(Period::FormatTimeText(m_clock.localNow()));
    }
    void tickAt(const QDateTime &time)
    {
        // The clock is set first, so the handler reads the new time, just as the timer's own tick
        // would.
        m_clock.set(time);
        m_form->Timer1Timer();
    }
    // Selects the whole of line \a line of the clock panel, as a user dragging over it would.
    void selectPanelLine(int line)
    {
        const QTextBlock block = m_form->Memo1->document()->findBlockByNumber(line);
        QTextCursor cursor(block);
        // KeepAnchor leaves the anchor at the block's start, so the selection covers the line
        // without its line break.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_form->Memo1->setTextCursor(cursor);
    }
};

void TestClockPage::init()
{
    // 14:24:23 falls in the same period as the 13:10 and 14:59:59 used below, which all show 【未时】.
    m_clock.set(QDateTime(QDate(2014, 1, 25), QTime(14, 24, 23)));
    // No chart file; the tests tick by hand.
    QVERIFY(showForm(std::nullopt));
}

void TestClockPage::tickShowsCurrentPeriod_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("header");
    const QDate day(2014, 1, 25);
    // The rows sit on period edges: the last second of 亥时, the start of 子时, whose range runs past
    // midnight, and the start of 丑时.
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
    // Label1 holds the text even though it is never shown.
    QVERIFY(!m_form->Label1->isVisible());
    const QStringList lines = panelLines();
    QCOMPARE(lines, Period::ComposeClockLines(timeText));
    // The six lines are the time, the header, a spacer of one space, a line, another spacer and
    // the meridian line.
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
    // The clock is not moved, so the first tick of the timer, waited for up to 3000 ms, shows the
    // time init set.
    QTRY_COMPARE_WITH_TIMEOUT(panelLines().size(), 6, 3000);
    QCOMPARE(panelLines().at(0), u"2014年01月25日 14时24分23秒"_s);
}

void TestClockPage::timerKeepsSelectionAndClearsTypedText()
{
    m_form->Timer1->start();
    QTRY_COMPARE_WITH_TIMEOUT(panelLines(), expectedLines(), 3000);
    selectPanelLine(3);
    const QString selected = m_form->Memo1->textCursor().selectedText();

    // Each tick of the running timer reads the clock again, so the wait ends once a tick has shown
    // 14:24:24.
    m_clock.set(m_clock.localNow().addSecs(1));
    QTRY_COMPARE_WITH_TIMEOUT(panelLines(), expectedLines(), 3000);
    QCOMPARE(m_form->Memo1->textCursor().selectedText(), selected);

    // The caret goes to the end of the time line, so the typing lands inside the text a tick
    // rewrites.
    QTextCursor end(m_form->Memo1->document()->firstBlock());
    end.movePosition(QTextCursor::EndOfBlock);
    m_form->Memo1->setTextCursor(end);
    m_form->Memo1->setFocus();
    QTest::keyClicks(m_form->Memo1, u"typed by hand"_s);
    QVERIFY(m_form->Memo1->toPlainText().contains(u"typed by hand"_s));
    // No clock change is needed: the next tick still drops the typed text.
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
    // QTRY is needed because restoring or switching pages makes Memo1 visible only once events
    // have run.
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
        // What assistive technology reads must already equal the panel's text before its page is
        // first shown.
        QAccessibleInterface *const accessible = QAccessible::queryAccessibleInterface(panel);
        QVERIFY(accessible && accessible->textInterface());
        QCOMPARE(
            accessible->textInterface()->text(0, accessible->textInterface()->characterCount()),
            panel->toPlainText());
    }
    // ...and show from their beginning, the cursor there, as any text set on a panel does.
    for (QWidget *page : { m_form->TabSheet1, m_form->TabSheet5 }) {
        m_form->PageControl1->setCurrentWidget(page);
        // The panel is found by its object name on its page: Memotxt on TabSheet1, Memo2 on
        // TabSheet5.
        QPlainTextEdit *const panel = page->findChild<QPlainTextEdit *>(
            page == m_form->TabSheet1 ? u"Memotxt"_s : u"Memo2"_s);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->textCursor().position(), 0);
        QVERIFY(!panel->textCursor().hasSelection());
        QCOMPARE(panel->verticalScrollBar()->value(), 0);
        // Neither modified nor undoable: the text was set as a whole and not edited, so there is
        // nothing to undo.
        QVERIFY(!panel->document()->isModified());
        QVERIFY(!panel->document()->isUndoAvailable());
    }
}

QTEST_MAIN(TestClockPage)
#include "tst_clockpage.moc"
