#!/usr/bin/env bash
# Fuzzes the article decoder with libFuzzer in a clang build of its own (build/fuzz).
#   tests/fuzz/run.sh --short      about 30 seconds, as ./test.sh runs it
#   tests/fuzz/run.sh [--minutes N] N minutes (default 10)
# Exits non-zero when the decoder crashes, trips a sanitizer or breaks a property; the input
# that did it is kept under build/fuzz/artifacts/ and belongs in tests/fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/../.."
root=$PWD

seconds=600
while [ $# -gt 0 ]; do
    case $1 in
        --short) seconds=30 ;;
        --minutes) seconds=$(( ${2:?--minutes needs a number} * 60 )); shift ;;
        *) echo "usage: $0 [--short | --minutes N]" >&2; exit 2 ;;
    esac
    shift
done

source tools/deps.sh
ensure_fuzzer

build=$root/build/fuzz
CC=clang CXX=clang++ cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel 2 --target fuzz_decodearticle

# New inputs the fuzzer finds go to a working corpus in the build tree; the starting inputs under tests/
# and the articles themselves are only read.
mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
"$build/fuzz_decodearticle" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -dict=tests/fuzz/article.dict -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" \
    "$build/corpus" tests/fuzz/corpus tests/fuzz/crashes src/content/assets/articles || status=$?
if [ $status -ne 0 ]; then
    echo "The decoder failed on an input kept in $build/artifacts/:" >&2
    ls -1 "$build/artifacts" >&2
    exit $status
fi
