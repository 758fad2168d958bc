#pragma once

// What a benchmark reads of its own process, through each system's own calls
// (ProcessFigures_unix.cpp, ProcessFigures_win.cpp).

namespace Bench {

/// The wall clock in seconds since 1970, the clock of the script's launch stamp
/// ($EPOCHREALTIME): under Wine too, where Windows' clock is the host's.
double secondsNow();

/// The processor time the process has used so far, user and system, in seconds.
double cpuSeconds();

/// The peak of the process's resident memory in kB: on Windows its peak working set.
long peakResidentKilobytes();

/// A line of /proc/self/status in kB ("RssAnon", "RssFile"): where the resident memory is; -1
/// where the system keeps no such line.
double statusKilobytes(const char *field);

} // namespace Bench
