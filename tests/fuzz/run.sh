#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on its corpus.
#   tests/fuzz/run.sh            60 s per target (CI)
#   FUZZ_SECONDS=3600 tests/fuzz/run.sh    a longer run
# The fuzz targets are part of the clang AddressSanitizer build that scripts/sanitizers.sh runs
# the suites from (scripts/common.sh configures it): whichever runs first compiles it.
source "$(dirname "$0")/../../scripts/common.sh"

seconds="${FUZZ_SECONDS:-60}"

timed "fuzz targets configure" configure_instrumented_build address
build_dir="$instrumented_dir"
timed "fuzz targets build" cmake --build "$build_dir" --target vrak_state_fuzzer vrak_preset_fuzzer

# Seeds: real states (the factory presets hold exactly the bytes of a saved state).
corpus="$build_dir/corpus/state"
mkdir -p "$corpus"
cp tests/fuzz/seeds/state/* "$corpus/" 2>/dev/null || true
cp presets/factory/*.VrakPreset "$corpus/" 2>/dev/null || true

export ASAN_OPTIONS="detect_leaks=1"

run_fuzzer() # name corpus
{
    local log="$build_dir/$1.log"
    echo "== $1, ${seconds} s on $2"
    local status=0
    "$build_dir/tests/fuzz/$1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -print_final_stats=1 -artifact_prefix="$build_dir/$1-" "$2" > "$log" 2>&1 || status=$?
    grep -E "stat::number_of_executed_units|stat::new_units_added|Done [0-9]+ runs|ERROR|SUMMARY" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$log"
        echo "$1 failed (exit $status); see $log" >&2
        return "$status"
    fi
}

presets_corpus="$build_dir/corpus/preset"
mkdir -p "$presets_corpus"
cp "$corpus"/* "$presets_corpus/"

# The two targets run side by side, each on a core of its own for its whole time: a fuzzer uses
# one core. Each one's figures are printed when both have ended.
timed "vrak_state_fuzzer run" run_fuzzer vrak_state_fuzzer "$corpus" > "$build_dir/state-fuzzer.summary" 2>&1 &
state_pid=$!
timed "vrak_preset_fuzzer run" run_fuzzer vrak_preset_fuzzer "$presets_corpus" > "$build_dir/preset-fuzzer.summary" 2>&1 &
preset_pid=$!
state_status=0
preset_status=0
wait "$state_pid" || state_status=$?
wait "$preset_pid" || preset_status=$?
cat "$build_dir/state-fuzzer.summary" "$build_dir/preset-fuzzer.summary"
[ "$state_status" -eq 0 ] && [ "$preset_status" -eq 0 ]
