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

# The instrumented builds (cmake/Sanitizers.cmake), configured the same way by every script that
# uses them: scripts/sanitizers.sh and the fuzzing run (tests/fuzz/run.sh, from scripts/soak.sh)
# share the AddressSanitizer build, so the framework is compiled for it once.
#   configure_instrumented_build address|thread    sets instrumented_dir
configure_instrumented_build() {
    local kind=$1
    local options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVRAK_BUILD_BENCH=OFF "-DVRAK_SANITIZE=$kind")
    case "$kind" in
        # clang: the ASan+UBSan suites and the libFuzzer targets from one compilation; the tools
        # are built for their tests.
        address)
            instrumented_dir="${VRAK_ASAN_BUILD_DIR:-build-asan}"
            options+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
        # Only the threading tests: no tools.
        thread)
            instrumented_dir="${VRAK_TSAN_BUILD_DIR:-build-tsan}"
            options+=(-DVRAK_BUILD_TOOLS=OFF) ;;
        *)
            echo "configure_instrumented_build: address or thread, not '$kind'" >&2
            return 1 ;;
    esac
    cmake -S . -B "$instrumented_dir" "${options[@]}"
}

# Runs a command and prints how long it took: timed "what" command...
timed() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    printf '== %s: %d s (load %s)%s\n' "$name" $((SECONDS - start)) "$(cut -d' ' -f1-3 /proc/loadavg)" \
        "$([ "$status" -eq 0 ] || echo ", failed with exit $status")"
    return "$status"
}
