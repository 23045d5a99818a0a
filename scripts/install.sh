#!/usr/bin/env bash
# The main job: installs what is needed, builds VRAK, installs the plug-ins and the factory
# presets for the current user, and renders a short demo so you can hear what it does.
source "$(dirname "$0")/common.sh"
configure_release_build
# Only what is installed and run below; scripts/test.sh builds the tests and benchmarks.
cmake --build "$build_dir" --target vrak_install_set

artefacts="$build_dir/VRAK_artefacts/Release"
vst3_dir="$HOME/.vst3"
lv2_dir="$HOME/.lv2"
clap_dir="$HOME/.clap"
bin_dir="$HOME/.local/bin"

mkdir -p "$vst3_dir" "$lv2_dir" "$bin_dir"
rm -rf "$vst3_dir/VRAK.vst3" "$lv2_dir/VRAK.lv2"
cp -r "$artefacts/VST3/VRAK.vst3" "$vst3_dir/"
cp -r "$artefacts/LV2/VRAK.lv2" "$lv2_dir/"
cp "$artefacts/Standalone/VRAK" "$bin_dir/vrak"
# Built when the CLAP wrapper sits beside the clone (VRAK_CLAP_EXTENSIONS_DIR, see the README).
clap_installed=""
if [ -f "$artefacts/CLAP/VRAK.clap" ]; then
    mkdir -p "$clap_dir"
    cp "$artefacts/CLAP/VRAK.clap" "$clap_dir/VRAK.clap"
    clap_installed="$clap_dir/VRAK.clap"
fi

echo
echo "Installed:"
echo "  VST3        $vst3_dir/VRAK.vst3"
echo "  LV2         $lv2_dir/VRAK.lv2"
if [ -n "$clap_installed" ]; then
    echo "  CLAP        $clap_installed"
else
    echo "  CLAP        not built (no CLAP wrapper beside the clone)"
fi
echo "  Standalone  $bin_dir/vrak"

if [ -x scripts/install-presets.sh ]; then
    VRAK_BUILD_DIR="$build_dir" scripts/install-presets.sh
fi

if [ -x scripts/render-demo.sh ]; then
    scripts/render-demo.sh "$build_dir" "${VRAK_DEMO_DIR:-demo}"
fi
