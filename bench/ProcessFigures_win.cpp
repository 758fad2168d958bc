/*
 * The Windows counterparts of the same figures, built on FILETIME values that are joined into
 * 64-bit counts of 100 ns. Each call that fails returns 0, and statusKilobytes always returns -1
 * because Windows has no /proc/self/status.
 */
#include "ProcessFigures.h"

#include <windows.h>

#include <psapi.h>

namespace Bench {

namespace {

// FILETIME counts 100 ns from 1601.
constexpr unsigned long long TicksFrom1601To1970 = 116444736000000000ULL;

unsigned long long ticks(const FILETIME &time)
{
    // The high half is shifted above the low half to form one 64-bit tick count.
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

} // namespace

double secondsNow()
{
    FILETIME now {};
    GetSystemTimePreciseAsFileTime(&now);
    // Subtracting the 1601-to-1970 ticks gives seconds since 1970, the same clock as the Unix
    // secondsNow and the script's launch stamp.
    return double(ticks(now) - TicksFrom1601To1970) / 1e7;
}

double cpuSeconds()
{
    FILETIME created {}, exited {}, kernel {}, user {};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    // Kernel and user times are durations rather than dates, so no epoch is subtracted.
    return double(ticks(kernel) + ticks(user)) / 1e7;
}

long peakResidentKilobytes()
{
    PROCESS_MEMORY_COUNTERS counters {};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    // PeakWorkingSetSize is in bytes and is divided down to kilobytes.
    return long(counters.PeakWorkingSetSize / 1024);
}

double statusKilobytes(const char *)
{
    return -1;
}

} // namespace Bench
