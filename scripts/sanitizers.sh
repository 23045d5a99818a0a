#!/usr/bin/env bash
# Runs the test suites under AddressSanitizer + UndefinedBehaviorSanitizer (leaks included): the
# unit suites, the host tests with the CLAP module (the hostile host among them) and the tools'
# tests; then the threading tests, the CLAP layer's among them, under ThreadSanitizer. The ASan
# build is the one the fuzzers run from (tests/fuzz/run.sh): whichever runs first compiles it.
# Each step prints its time.
source "$(dirname "$0")/common.sh"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Known findings outside our sources, each with its reason (scripts/tsan-suppressions.txt).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt"

echo "== AddressSanitizer + UBSan: unit suites, host tests with the CLAP module, tools' tests"
timed "ASan+UBSan configure" configure_instrumented_build address
# Every test program and what the tests load (the plug-in bundles, the CLAP module, the tools);
# not the standalone program, nor the benchmarks.
timed "ASan+UBSan build" cmake --build "$instrumented_dir" --target vrak_tests
timed "ASan+UBSan tests" ctest --test-dir "$instrumented_dir" --output-on-failure -j2 --timeout 1800

echo "== ThreadSanitizer: threading tests (state restores, parameter changes, editor open/close while"
echo "   audio runs; the CLAP module processing while the main thread loads, saves and flushes)"
timed "TSan configure" configure_instrumented_build thread
timed "TSan build" cmake --build "$instrumented_dir" --target vrak_tests
timed "TSan tests" ctest --test-dir "$instrumented_dir" --output-on-failure --timeout 1800 \
    -R '^(Threading\.|ClapHostileHost\.ProcessWhileTheMainThreadLoadsSavesAndFlushes$)'
