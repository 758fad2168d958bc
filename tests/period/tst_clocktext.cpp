/*
 * Tests two functions together: Period::FormatTimeText and Period::ComposeClockLines.
 * FormatTimeText turns a QDateTime into zero-padded text marked 年月日时分秒. ComposeClockLines reads
 * the hour back from that text and builds six lines: the text itself, then three lines tagged with
 * the period's name in 【】, each followed by a one-space line. periodAtBoundaries feeds the
 * formatter's output straight into ComposeClockLines. Its rows show that 23:00:00 through 00:59:59
 * give 子时 while 01:00:00 gives 丑时. A text with no hour marker comes back on its own.
 */
#include "ClockText.h"

#include <QDateTime>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestClockText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatsTimeText_data();
    void formatsTimeText();
    void periodAtBoundaries_data();
    void periodAtBoundaries();
    void composesSixLines();
    void textWithoutHourGivesTimeTextOnly();
};

void TestClockText::formatsTimeText_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");
    QTest::newRow("afternoon") << QDateTime(QDate(2014, 1, 25), QTime(14, 24, 23))
                               << u"2014年01月25日 14时24分23秒"_s;
    // mm is the month and nn the minute: a month and a minute that differ catch a mix-up.
    QTest::newRow("padded") << QDateTime(QDate(2026, 12, 5), QTime(3, 4, 5))
                            << u"2026年12月05日 03时04分05秒"_s;
    QTest::newRow("midnight") << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))
                              << u"2027年01月01日 00时00分00秒"_s;
}

void TestClockText::formatsTimeText()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    QCOMPARE(Period::FormatTimeText(time), text);
}

void TestClockText::periodAtBoundaries_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("periodName");
    const QDate day(2014, 1, 25);
    // The lambda keeps each boundary row on one line, so the time, the expected first line and the
    // period's name can be read side by side.
    const auto row = [](const char *name, QDateTime time, QString first, QString period) {
        QTest::newRow(name) << time << first << period;
    };
    row("22:59:59", QDateTime(day, QTime(22, 59, 59)), u"2014年01月25日 22时59分59秒"_s, u"亥时"_s);
    // 子时 begins while the calendar still shows the old day.
    row("23:00:00", QDateTime(day, QTime(23, 0, 0)), u"2014年01月25日 23时00分00秒"_s, u"子时"_s);
    row("23:59:59", QDateTime(day, QTime(23, 59, 59)), u"2014年01月25日 23时59分59秒"_s, u"子时"_s);
    row("00:00:00", QDateTime(day, QTime(0, 0, 0)), u"2014年01月25日 00时00分00秒"_s, u"子时"_s);
    row("00:59:59", QDateTime(day, QTime(0, 59, 59)), u"2014年01月25日 00时59分59秒"_s, u"子时"_s);
    row("01:00:00", QDateTime(day, QTime(1, 0, 0)), u"2014年01月25日 01时00分00秒"_s, u"丑时"_s);
    row("21:00:00", QDateTime(day, QTime(21, 0, 0)), u"2014年01月25日 21时00分00秒"_s, u"亥时"_s);
    // The day's digits 23 stand before 日, not 时, so they never look like the hour 23.
    row("23rd 05:10:00", QDateTime(QDate(2014, 1, 23), QTime(5, 10, 0)),
        u"2014年01月23日 05时10分00秒"_s, u"卯时"_s);
}

void TestClockText::periodAtBoundaries()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, firstLine);
    QFETCH(QString, periodName);
    const QStringList lines = Period::ComposeClockLines(Period::FormatTimeText(time));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(0), firstLine);
    const QString tag = u"【"_s + periodName + u"】"_s;
    QVERIFY2(lines.at(1).startsWith(tag), qPrintable(lines.at(1)));
    QVERIFY(lines.at(3).startsWith(tag));
    QVERIFY(lines.at(5).startsWith(tag));
}

void TestClockText::composesSixLines()
{
    const QStringList expected {
        u"2014年01月25日 11时00分00秒"_s,
        u"【午时】 11:00-12:59（马），五行为“火、土”。"_s,
        u" "_s,
        u"【午时】日中，又名日正、中午等：（11时至13时）。"_s,
        u" "_s,
        u"【午时】心经当令"_s,
    };
    // The expected first line doubles as the input, so the first line returned must be the text
    // exactly as given.
    QCOMPARE(Period::ComposeClockLines(expected.first()), expected);
}

void TestClockText::textWithoutHourGivesTimeTextOnly()
{
    // "时间" has no digits before 时, so no hour can be read from it and only the text itself is
    // returned.
    QCOMPARE(Period::ComposeClockLines(u"时间"_s), QStringList { u"时间"_s });
}

QTEST_APPLESS_MAIN(TestClockText)
#include "tst_clocktext.moc"
