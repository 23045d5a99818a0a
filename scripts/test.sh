#!/usr/bin/env bash
# Builds everything (after scripts/install.sh: the rest, the tests and benchmarks) and runs the whole
# test suite (unit, host and tool tests) except the soaks.
source "$(dirname "$0")/common.sh"
configure_release_build
cmake --build "$build_dir"
# The soaks (label "soak") take minutes; scripts/soak.sh runs them.
ctest --test-dir "$build_dir" --output-on-failure -j2 --timeout 900 -LE soak
