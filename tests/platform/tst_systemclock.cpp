#include "Clock.h"

#include <QTest>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

// The clock panel must follow a change of time zone made while the program runs: nothing may
// cache the offset between two readings.
class TestSystemClock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { restoreZone(); }
#ifdef Q_OS_WIN
    void showsTheSystemsLocalTime();
#else
    // Windows takes the zone from its own settings, not from TZ.
    void followsZoneChange();
#endif

private:
    void restoreZone()
    {
        if (m_savedZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_savedZone);
    }

    QByteArray m_savedZone = qgetenv("TZ");
};

#ifdef Q_OS_WIN
void TestSystemClock::showsTheSystemsLocalTime()
{
    // The wall clock of the system's own zone, as the taskbar shows it.
    SYSTEMTIME system {};
    GetLocalTime(&system);
    const QDateTime shownBySystem(QDate(system.wYear, system.wMonth, system.wDay),
        QTime(system.wHour, system.wMinute, system.wSecond));
    const QDateTime now = Platform::SystemClock::instance().localNow();
    QVERIFY2(qAbs(shownBySystem.secsTo(now)) <= 2,
        qPrintable(
            now.toString(Qt::ISODate) + u" against "_s + shownBySystem.toString(Qt::ISODate)));
}
#else
void TestSystemClock::followsZoneChange()
{
    const Platform::SystemClock &clock = Platform::SystemClock::instance();
    // Reads the wall clock the way the panel shows it, at the moment of the reading.
    const auto wallClock = [&clock] {
        const QDateTime now = clock.localNow();
        return QDateTime(now.date(), now.time(), Qt::UTC);
    };
    // POSIX zone strings need no zone database on the machine.
    qputenv("TZ", "UTC0");
    const QDateTime utcNow = QDateTime::currentDateTimeUtc();
    const QDateTime inUtc = wallClock();
    qputenv("TZ", "CST-8");
    const QDateTime inChina = wallClock();
    qputenv("TZ", "EST5");
    const QDateTime inNewYork = wallClock();

    // Give or take the seconds between the readings.
    QVERIFY(qAbs(utcNow.secsTo(inUtc)) <= 2);
    QVERIFY2(qAbs(inUtc.secsTo(inChina) - 8 * 3600) <= 2, qPrintable(inChina.toString()));
    QVERIFY2(qAbs(inUtc.secsTo(inNewYork) + 5 * 3600) <= 2, qPrintable(inNewYork.toString()));
}
#endif

QTEST_APPLESS_MAIN(TestSystemClock)
#include "tst_systemclock.moc"
