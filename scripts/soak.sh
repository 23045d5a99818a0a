#!/usr/bin/env bash
# Long soaks, left out of the everyday test command: the tests with the CTest label "soak" (a
# thousand editor openings while audio runs, heap growth bounded) and a longer run of each fuzzer.
#   scripts/soak.sh                           the soak tests, then 10 min per fuzzer
#   SOAK_FUZZ_SECONDS=3600 scripts/soak.sh    an hour per fuzzer
source "$(dirname "$0")/common.sh"
configure_release_build
timed "soak tests build" cmake --build "$build_dir" --target vrak_soak_tests
# A soak takes as long as the machine needs; the limit only stops one that hangs.
timed "soak tests" ctest --test-dir "$build_dir" --output-on-failure -L soak --timeout 7200

FUZZ_SECONDS="${SOAK_FUZZ_SECONDS:-600}" tests/fuzz/run.sh
