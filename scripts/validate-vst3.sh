#!/usr/bin/env bash
# Runs the third-party plug-in validators kept beside the project (../shared/tools) on the Linux
# VST3 of a build: Steinberg's validator (normal and extensive suites) and pluginval at
# strictness 10, in-process, its editor tests on a virtual display.
# Usage: scripts/validate-vst3.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
vst3="$build_dir/VRAK_artefacts/Release/VST3/VRAK.vst3"
tools="$(pwd)/../shared/tools/linux"

fail() {
    echo "validate-vst3: $*" >&2
    exit 1
}

[ -d "$vst3" ] || fail "$vst3 is missing; build the project first (scripts/test.sh)"
for tool in vst3-validator pluginval; do
    [ -x "$tools/$tool" ] || fail "$tools/$tool is missing"
done
command -v xvfb-run > /dev/null || fail "xvfb-run is missing (Debian package xvfb)"

# pluginval keeps settings in the home folder: give it a temporary one.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run() {
    local name=$1 expected=$2 log="$scratch/$1.log"
    shift 2
    if ! "$@" > "$log" 2>&1 || ! grep -q -E "$expected" "$log"; then
        tail -n 30 "$log" | sed 's/^/    /' >&2
        fail "failed: $name"
    fi
    echo "  ok  $name: $(grep -E "$expected" "$log" | tail -n 1)"
}

run "vst3-validator" "^Result: [0-9]+ tests passed, 0 tests failed" "$tools/vst3-validator" "$vst3"
run "vst3-validator -e" "^Result: [0-9]+ tests passed, 0 tests failed" "$tools/vst3-validator" -e "$vst3"
run "pluginval, strictness 10" "^SUCCESS" env HOME="$scratch" \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$tools/pluginval" --strictness-level 10 --validate-in-process --validate "$vst3"
