#!/usr/bin/env bash
# Builds everything and runs the whole test suite (unit, host and tool tests) except the soaks.
set -euo pipefail
cd "$(dirname "$0")/.."
# Let ccache reuse objects across clones of the project in other folders.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

scripts/install-deps.sh

build_dir="${VRAK_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir"
# The soaks (label "soak") take minutes; scripts/soak.sh runs them.
ctest --test-dir "$build_dir" --output-on-failure -j2 --timeout 900 -LE soak
