/*
 * Reads the process's own figures through POSIX calls and Linux's /proc: the wall clock from the
 * realtime clock, processor time and peak resident size from getrusage, and the resident-memory
 * lines by scanning /proc/self/status. No function keeps state, so they can be called in any
 * order.
 */
#include "ProcessFigures.h"

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Bench {

double secondsNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds
        = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    // User and system time are added, so time the kernel spends on the process's behalf counts as
    // well.
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long peakResidentKilobytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so it is returned unscaled.
    return usage.ru_maxrss;
}

double statusKilobytes(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    double value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        // The colon must follow the name at once, so "RssFile" does not match a longer field that
        // starts with it; on "RssFile:    5120 kB", atof skips the spaces and stops at " kB",
        // giving 5120.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::atof(line + length + 1);
            break;
        }
    }
    std::fclose(status);
    return value;
}

} // namespace Bench
