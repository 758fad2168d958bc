#include "Clock.h"

namespace Platform {

QDateTime SystemClock::localNow() const
{
    // Deliberately no cached offset: Qt converts through the C library, which re-reads the
    // time zone (TZ or the system's zone file) on every conversion, so a zone change made while
    // the program runs shows at the next tick.
    return QDateTime::currentDateTime();
}

const SystemClock &SystemClock::instance()
{
    static const SystemClock clock;
    return clock;
}

} // namespace Platform
