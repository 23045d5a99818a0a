#!/usr/bin/env bash
# Runs the unit suites under AddressSanitizer + UndefinedBehaviorSanitizer (leaks included) and the
# threading tests under ThreadSanitizer. Each sanitizer gets its own build folder and builds only
# what it runs.
source "$(dirname "$0")/common.sh"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

common=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRAK_BUILD_BENCH=OFF -DVRAK_BUILD_TOOLS=OFF)

echo "== AddressSanitizer + UBSan: unit suites"
cmake -S . -B build-asan "${common[@]}" -DVRAK_SANITIZE=address
cmake --build build-asan
ctest --test-dir build-asan --output-on-failure -j2 --timeout 1800 -LE "host"

echo "== ThreadSanitizer: threading tests (state restores, parameter changes, editor open/close while audio runs)"
cmake -S . -B build-tsan "${common[@]}" -DVRAK_SANITIZE=thread
cmake --build build-tsan --target vrak_processor_tests vrak_editor_tests
ctest --test-dir build-tsan --output-on-failure --timeout 1800 -R "Threading\."
