# Sourced by the build scripts: the shared start of every script that builds VRAK.
#   source "$(dirname "$0")/common.sh"
# Moves to the clone's root, lets ccache reuse objects across clones of the project in other
# folders, installs missing packages, and sets build_dir (VRAK_BUILD_DIR, default build).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"

scripts/install-deps.sh

build_dir="${VRAK_BUILD_DIR:-build}"

# Configures the Release build in $build_dir unless it is configured already: later scripts in one
# run (CI calls several) reuse it, and Ninja re-runs CMake by itself when a CMake file changed.
configure_release_build() {
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
    fi
}
