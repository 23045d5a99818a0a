#!/bin/sh
# Times vrak-render on 8 files rendered one after the other (--jobs 1) and at the same time (one
# worker per processor core, the default), and checks that both give the same bytes.
#
#   bench/render-speedup.sh [BUILD_FOLDER]     (default: build)
#
# The files are 8 copies of the demo clip at 48 kHz repeated 24 times over (3 min each, about
# the length of a song: with clips of a few seconds, starting the program and reading the files
# would weigh as much as the rendering), rendered with every published control at maximum except
# Bite (whose jitter is seeded at random, so that two renders differ), written as 32-bit float.
# Each way runs three times; the shortest wall-clock times count.
set -eu

build="${1:-build}"
render="$build/tools/vrak-render"
clip="$build/tools/vrak-demo-clip"
[ -x "$render" ] && [ -x "$clip" ] || { echo "build vrak-render and vrak-demo-clip first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT INT TERM

"$clip" "$work/clip.wav" 48000 24
inputs=""
for n in 1 2 3 4 5 6 7 8; do
    cp "$work/clip.wav" "$work/take$n.wav"
    inputs="$inputs $work/take$n.wav"
done

settings="--drive 40 --stereo 50 --mix 100 --sub-clean 160 --weight 20 --float -q"

now() { date +%s.%N; }

best() # jobs-option out-folder -> shortest seconds of three runs
{
    shortest=""
    for run in 1 2 3; do
        rm -rf "$work/$2"
        start="$(now)"
        # shellcheck disable=SC2086
        "$render" $settings $1 $inputs -o "$work/$2"
        end="$(now)"
        shortest="$(echo "$start $end ${shortest:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')"
    done
    echo "$shortest"
}

cores="$(nproc)"
serial="$(best "--jobs 1" one-at-a-time)"
parallel="$(best "" parallel)"

for n in 1 2 3 4 5 6 7 8; do
    cmp -s "$work/one-at-a-time/take$n.wav" "$work/parallel/take$n.wav" || { echo "take$n.wav differs" >&2; exit 1; }
done

echo "8 files, $cores cores: one at a time ${serial} s, in parallel ${parallel} s, speed-up" \
     "$(echo "$serial $parallel" | awk '{ printf "%.2f", $1 / $2 }')x (outputs byte-identical)"
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg)"
