/*
 * Checks the period table against itself: each hour of the day maps to a period, and the period
 * read back from formatted time text matches that hour's period. It also checks that every period
 * covers exactly two hours, and that entries numbered from 1 to PeriodCount carry captions and
 * lines that agree with the caption list. Period numbers and hours outside their ranges must throw
 * std::out_of_range, and text without an hour must give no period. QTEST_APPLESS_MAIN runs it
 * without any application object.
 */
#include "ClockText.h"
#include "PeriodTable.h"

#include <QDateTime>
#include <QTest>

#include <map>

using namespace Qt::Literals::StringLiterals;

class TestPeriodTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hourAndTimeTextAgree_data();
    void hourAndTimeTextAgree();
    void everyPeriodOwnsTwoHours();
    void rowsAreNumberedInOrder();
    void numberOutOfRange_data();
    void numberOutOfRange();
    void hourOutOfRange_data();
    void hourOutOfRange();
    void textWithoutHourHasNoPeriod_data();
    void textWithoutHourHasNoPeriod();
};

void TestPeriodTable::hourAndTimeTextAgree_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("period");
    // 子时 starts at 23:00 of the old day; each later period starts at the next odd hour.
    const int expected[24]
        = { 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 1 };
    // Indexed by hour, so hour 0 expects 1, hours 1 and 2 expect 2, and hour 23 wraps back to 1.
    for (int hour = 0; hour < 24; ++hour)
        QTest::addRow("%02d", hour) << hour << expected[hour];
}

void TestPeriodTable::hourAndTimeTextAgree()
{
    QFETCH(int, hour);
    QFETCH(int, period);
    QCOMPARE(Period::PeriodOfHour(hour), period);
    // The 23rd and the 59th minute put every two-digit number the markers could confuse with
    // the hour into the text.
    for (const QTime time : { QTime(hour, 0, 0), QTime(hour, 23, 59), QTime(hour, 59, 59) }) {
        const QString text = Period::FormatTimeText(QDateTime(QDate(2014, 1, 23), time));
        // value_or(0) turns a missing period into 0, which never matches, because periods are
        // numbered from 1.
        QCOMPARE(Period::PeriodOfTimeText(text).value_or(0), period);
    }
}

void TestPeriodTable::everyPeriodOwnsTwoHours()
{
    std::map<int, int> hoursOwned;
    for (int hour = 0; hour < 24; ++hour)
        ++hoursOwned[Period::PeriodOfHour(hour)];
    // An equal size shows no period is missing and none is extra; with two hours each, the 24
    // hours split into 12 periods.
    QCOMPARE(hoursOwned.size(), std::size_t(Period::PeriodCount));
    for (const auto &[period, hours] : hoursOwned)
        QCOMPARE(hours, 2);
}

void TestPeriodTable::rowsAreNumberedInOrder()
{
    const QStringList captions = Period::ListCaptions();
    QCOMPARE(captions.size(), Period::PeriodCount);
    for (int number = 1; number <= Period::PeriodCount; ++number) {
        const Period::PeriodEntry &entry = Period::Entry(number);
        QCOMPARE(entry.Number, number);
        QCOMPARE(captions.at(number - 1), entry.ListCaption.toString());
        // Both clock lines that name the period name the same one as the list row.
        const QString tag = u"【"_s + entry.ListCaption.first(2) + u"】"_s;
        QVERIFY(entry.HeaderLine.startsWith(tag));
        QVERIFY(entry.DescriptionLine.startsWith(tag));
        QVERIFY(entry.MeridianLine.startsWith(tag));
    }
    // Exact texts of the first, sixth and twelfth entries pin down spacing and punctuation that
    // the loop does not check.
    QCOMPARE(Period::Entry(1).ListCaption.toString(), u"子时 ( 23时至01时)"_s);
    QCOMPARE(Period::Entry(6).DescriptionLine.toString(),
        u"【巳时】隅中，又名日禺等：临近中午的时候称为隅中。（09 时至11时）。"_s);
    QCOMPARE(Period::Entry(12).Meridian.toString(), u"手少阳三焦经"_s);
}

void TestPeriodTable::numberOutOfRange_data()
{
    QTest::addColumn<int>("number");
    // 0 and 13 lie just outside the numbers 1 to PeriodCount that the loop above accepts.
    QTest::newRow("0") << 0;
    QTest::newRow("13") << 13;
    QTest::newRow("-1") << -1;
}

void TestPeriodTable::numberOutOfRange()
{
    QFETCH(int, number);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Period::Entry(number));
}

void TestPeriodTable::hourOutOfRange_data()
{
    QTest::addColumn<int>("hour");
    QTest::newRow("-1") << -1;
    // 24 is refused rather than wrapped round to hour 0.
    QTest::newRow("24") << 24;
}

void TestPeriodTable::hourOutOfRange()
{
    QFETCH(int, hour);
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, Period::PeriodOfHour(hour));
}

void TestPeriodTable::textWithoutHourHasNoPeriod_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("date only") << u"2014年01月23日"_s;
    // Digits alone do not count as an hour.
    QTest::newRow("digits without 时") << u"23 00 01"_s;
}

void TestPeriodTable::textWithoutHourHasNoPeriod()
{
    QFETCH(QString, text);
    QVERIFY(!Period::PeriodOfTimeText(text).has_value());
}

QTEST_APPLESS_MAIN(TestPeriodTable)
#include "tst_periodtable.moc"
