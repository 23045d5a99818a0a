#!/usr/bin/env bash
# Runs the third-party plug-in validators kept beside the project (../shared/tools) on the Linux
# VST3 of a build: Steinberg's validator (normal and extensive suites) and pluginval at
# strictness 10, in-process, its editor tests on a virtual display; and clap-info on the Linux
# CLAP, when the build made one.
# Usage: scripts/validate-vst3.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${1:-build}"
vst3="$build_dir/VRAK_artefacts/Release/VST3/VRAK.vst3"
clap="$build_dir/VRAK_artefacts/Release/CLAP/VRAK.clap"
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

# clap-info loads the module, creates the plug-in and prints what hosts see as JSON: it must name
# our plug-in and list its six parameters and one stereo port each way.
if [ -f "$clap" ]; then
    [ -x "$tools/clap-info" ] || fail "$tools/clap-info is missing"
    check_clap_info() {
        "$tools/clap-info" "$clap" > "$scratch/clap-info.json" || return 1
        python3 - "$scratch/clap-info.json" <<'PYTHON'
import json, sys
plugins = json.load(open(sys.argv[1]))["plugins"]
if len(plugins) != 1:
    sys.exit("clap-info found %d plug-ins" % len(plugins))
descriptor, extensions = plugins[0]["descriptor"], plugins[0]["extensions"]
if (descriptor["id"], descriptor["name"], descriptor["vendor"]) != ("invalid.ossel-sound.vrak", "VRAK", "Ossel Sound"):
    sys.exit("clap-info shows another descriptor: %s" % descriptor)
if descriptor["features"] != ["audio-effect", "distortion", "stereo"]:
    sys.exit("clap-info shows the features %s" % descriptor["features"])
names = [p["name"] for p in extensions["clap.params"]["param-info"]]
if names != ["Stereo", "Drive", "Bite", "Mix", "Sub Clean", "Weight"]:
    sys.exit("clap-info shows the parameters %s" % names)
ports = extensions["clap.audio-ports"]
if [p["channel-count"] for p in ports["input-ports"] + ports["output-ports"]] != [2, 2]:
    sys.exit("clap-info shows the ports %s" % ports)
print("clap-info: %s %s by %s, parameters %s" % (descriptor["name"], descriptor["version"], descriptor["vendor"], ", ".join(names)))
PYTHON
    }
    run "clap-info" "^clap-info: " check_clap_info
fi
