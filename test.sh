#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: in a normal build
# and in an AddressSanitizer + UndefinedBehaviorSanitizer build. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")"
root=$PWD

source tools/deps.sh
ensure_packages "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

jobs=$(nproc)

echo "== Formatting"
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tests tools -name '*.cpp' -o -name '*.h')
if [ ${#sources[@]} -gt 0 ]; then
    clang-format --dry-run --Werror "${sources[@]}"
fi

run_suite()
{
    local name=$1
    shift
    echo "== Build: $name"
    cmake -S . -B "build/$name" -G Ninja -DTESSAMID_WARNINGS_AS_ERRORS=ON "$@" >/dev/null
    cmake --build "build/$name" --parallel "$jobs"
    echo "== Tests: $name"
    ctest --test-dir "build/$name" --output-on-failure --parallel "$jobs" --timeout 600
}

run_suite normal -DCMAKE_BUILD_TYPE=Debug

# Any sanitizer report ends the test that made it, so it fails the run. Only reports inside
# third-party libraries are suppressed, each with its reason in its file.
# The runtime of GCC 12 takes a block of a library's thread-local storage for one of glibc 2.19
# whenever the block happens to start 16 bytes into a page, reads a length from before it, and
# the leak check at exit then dies in its tracer ("Tracer caught signal 11"), at random, after a
# suite has passed. Not intercepting __tls_get_addr keeps the leak check and drops that guess.
export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0:suppressions=$root/tests/sanitizers/asan.supp"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
run_suite sanitize -DCMAKE_BUILD_TYPE=Debug -DTESSAMID_WITH_SANITIZERS=ON

# A short, bounded fuzzing run of the article decoder.
if [ -x tests/fuzz/run.sh ]; then
    echo "== Fuzzing (short run)"
    tests/fuzz/run.sh --short
fi

echo "All test suites passed."
