#include "ArticleFormat.h"
#include "Clock.h"
#include "ClockText.h"
#include "ContentStore.h"
#include "MessageBox.h"
#include "PeriodTable.h"
#include "Startup.h"
#include "Unit1.h"
#include "WindowSuite.h"

#include <QFile>
#include <QTest>
#include <QTimer>

#include <malloc.h>

#include <algorithm>
#include <memory>

#ifdef Q_OS_WIN
// windows.h first: psapi.h builds on its types.
#include <qt_windows.h>
// windows.h renames MessageBox to MessageBoxW, the program's own box among them.
#undef MessageBox

#include <psapi.h>
#endif

using namespace Qt::Literals::StringLiterals;

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

namespace {

int environmentCount(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

// Resident memory in kB, as the system counts it for this process (on Windows its working set);
// -1 when it cannot be read.
long residentKilobytes()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters {};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return long(counters.WorkingSetSize / 1024);
#else
    // Read whole: a /proc file reports no size, so QFile would call it empty.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    }
    return -1;
#endif
}

// Hands the heap's free pages back to the system, as far as the C library lets it.
void returnFreeHeap()
{
#ifdef Q_OS_WIN
    _heapmin();
#else
    malloc_trim(0);
#endif
}

// Resident memory after the first thousand operations (caches warmed) against after the last;
// before each reading pending events (deferred deletes too) are handled and free heap pages are
// returned, which would otherwise count as growth or hide some.
class ResidentMemory
{
public:
    void sample()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        returnFreeHeap();
        m_samples.append(residentKilobytes());
    }

    QString verdict(const char *what) const
    {
        if (m_samples.size() < 2)
            return {};
        if (std::any_of(m_samples.cbegin(), m_samples.cend(), [](long kb) { return kb <= 0; }))
            return QString::fromLatin1(what) + u": resident memory could not be read"_s;
        qInfo("%s: resident memory %ld kB after the first thousand, %ld kB after the last", what,
            m_samples.constFirst(), m_samples.constLast());
        const long growth = m_samples.constLast() - m_samples.constFirst();
        if (growth < 1024)
            return {};
        QStringList readings;
        for (long sample : m_samples)
            readings.append(QString::number(sample));
        return QString::fromLatin1(what) + u": resident memory grew by "_s + QString::number(growth)
            + u" kB; readings in kB after each thousand: "_s + readings.join(u", "_s);
    }

private:
    QList<long> m_samples;
};

} // namespace

class TestSoak : public WindowSuite
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Startup::prepareApplication(); }
    void init();
    void wholeDayOfTicks();
    void thousandsOfSelections();
};

void TestSoak::init()
{
    m_clock.set(QDateTime(QDate(2014, 1, 25), QTime(12, 0, 0)));
    // The test ticks itself, a simulated second at a time.
    QVERIFY(showForm());
}

void TestSoak::wholeDayOfTicks()
{
    // The ten-second step of the shorter run still lands on every boundary, as each is a whole
    // minute.
    const int step = environmentCount("TESSAMID_SOAK_TICK_SECONDS", 1);
    QCOMPARE(60 % step, 0);
    const int ticks = 24 * 60 * 60 / step;
    const QDateTime start = m_clock.localNow();
    // Every period brings characters of its own to the panel, and their glyphs are cached the
    // first time they are drawn: growth that ends with the day's last new period, not a leak.
    // Showing each period once beforehand puts all of it before the first reading.
    for (int hour = 0; hour < 24; hour += 2) {
        m_clock.set(start.addSecs(hour * 60 * 60));
        m_form->Timer1Timer();
        QCoreApplication::sendPostedEvents();
    }
    ResidentMemory memory;
    int boundariesSeen = 0;

    for (int tick = 0; tick < ticks; ++tick) {
        const QDateTime now = start.addSecs(qint64(tick) * step);
        m_clock.set(now);
        m_form->Timer1Timer();
        // Let the panel paint, as the event loop would between two ticks.
        QCoreApplication::sendPostedEvents();

        const QTime time = now.time();
        if (time.hour() % 2 == 1 && time.minute() == 0 && time.second() == 0) {
            // A new period begins: the panel must show it at once, not a tick later.
            ++boundariesSeen;
            const QStringList lines = m_form->Memo1->toPlainText().split(u'\n');
            QCOMPARE(lines.size(), 6);
            QCOMPARE(lines.at(0), Period::FormatTimeText(now));
            const QString begins = u"%1:00-"_s.arg(time.hour(), 2, 10, QChar(u'0'));
            QVERIFY2(lines.at(1).contains(begins), qPrintable(now.toString() + u' ' + lines.at(1)));
            QCOMPARE(lines.at(1), Period::Entry(Period::PeriodOfHour(time.hour())).HeaderLine);
            QCOMPARE(lines.at(2), u" "_s);
            QCOMPARE(lines.at(4), u" "_s);
        }
        if (time == QTime(0, 0)) {
            // Midnight falls inside 子时: the date turns, the period stays.
            QVERIFY(m_form->Memo1->toPlainText().startsWith(u"2014年01月26日 00时00分00秒\n"_s));
            QVERIFY(m_form->Memo1->toPlainText().contains(u"【子时】 23:00-00:59"_s));
        }
        if ((tick + 1) % 1000 == 0)
            memory.sample();
    }
    QCOMPARE(boundariesSeen, Period::PeriodCount);
    QCOMPARE(m_form->Label1->text(), Period::FormatTimeText(start.addSecs(24 * 60 * 60 - step)));

    // ASan keeps freed blocks in quarantine, so resident memory rises until the quarantine is
    // full whatever the program does; LeakSanitizer judges leaks in that build instead.
#ifndef SOAK_UNDER_ASAN
    const QString grown = memory.verdict("ticks");
    QVERIFY2(grown.isEmpty(), qPrintable(grown));
#endif
}

void TestSoak::thousandsOfSelections()
{
    const int selections = environmentCount("TESSAMID_SOAK_SELECTIONS", 10000);
    QWidget *readerPage = m_form->TabSheet1;
    QWidget *chartPage = m_form->TabSheet3;
    ResidentMemory memory;
    int row = -1;

    for (int i = 0; i < selections; ++i) {
        row = i % Period::PeriodCount;
        // Each selection is seen: the article on one, the chart on the next.
        m_form->PageControl1->setCurrentWidget(i % 2 == 0 ? readerPage : chartPage);
        // A missing item would open an error box; answered here, it fails the check below
        // instead of waiting for a click.
        Widgets::MessageBox::setNextAnswer(QMessageBox::Ok);
        m_form->ListBox1->setCurrentRow(row);
        QCoreApplication::sendPostedEvents();
        if (const auto box = Widgets::MessageBox::takeLastShown())
            QFAIL(qPrintable(u"selection %1 showed: %2"_s.arg(i).arg(box->text)));
        QVERIFY(m_form->Image1->hasImage());
        if ((i + 1) % 1000 == 0)
            memory.sample();
    }

    const int number = row + 1;
    QFile chartFile(m_form->TempChartPath());
    QVERIFY(chartFile.open(QIODevice::ReadOnly));
    QCOMPARE(chartFile.readAll(), Content::readItem(Content::chartItemName(number)));
    QCOMPARE(m_form->Memotxt->toPlainText(),
        Content::DecodeArticle(Content::readItem(Content::articleItemName(number)))
            .replace(u"\r\n"_s, u"\n"_s));

#ifndef SOAK_UNDER_ASAN
    const QString grown = memory.verdict("selections");
    QVERIFY2(grown.isEmpty(), qPrintable(grown));
#endif
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
