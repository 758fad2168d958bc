#pragma once

// For suites that run programs of the machine (see tessamid_add_test's NEEDS in
// tests/CMakeLists.txt): the build names the Debian packages of the programs it did not find.

#include <QTest>

/// In initTestCase(): skips the whole suite, naming what to install, when a program it runs is
/// missing. CTest then reports the suite as skipped.
#define TESSAMID_SKIP_UNLESS_TOOLS_INSTALLED()                                                     \
    do {                                                                                           \
        if (sizeof(TESSAMID_MISSING_PACKAGES) > 1)                                                 \
            QSKIP("a program this suite runs is not installed (Debian "                            \
                  "package " TESSAMID_MISSING_PACKAGES ")");                                       \
    } while (false)
