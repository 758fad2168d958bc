#include "Clock.h"
#include "ClockText.h"
#include "MessageBox.h"
#include "Startup.h"
#include "Unit1.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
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
    void startsEmpty();
    void tickShowsCurrentPeriod_data();
    void tickShowsCurrentPeriod();
    void typedTextVanishesAtNextTick();
    void followsClockSetBack();
    void timerDrivesTheTick();

private:
    QStringList panelLines() const { return m_form->Memo1->toPlainText().split(u'\n'); }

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

void TestClockPage::startsEmpty()
{
    QVERIFY(m_form->Memo1->toPlainText().isEmpty());
    QCOMPARE(m_form->Label1->text(), u"时间"_s);
    QVERIFY(!m_form->Label1->isVisible());
    QCOMPARE(m_form->Timer1->interval(), 1000);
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

QTEST_MAIN(TestClockPage)
#include "tst_clockpage.moc"
