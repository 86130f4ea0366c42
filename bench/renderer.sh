#!/usr/bin/env bash
# renderer.sh - the renderer's figures beside the bare SDL2 window, in one run.
#
#   bench/renderer.sh [-p PEER_DIR] [-t TURNS] [-n RUNS]
#
# PEER_DIR holds the bare window (sdl_floor.c) and the peer script
# (peer_bench.sh) the budgets are measured against; by default the folder
# "shared/bench" beside the repository. Builds nothing of ours: run
# `cmake --build --preset release` first. On a private Xvfb (1920x1080) it
# runs, in this order:
#   1. the bare window and `torvane --mode hardcore` under peer_bench.sh
#      (window up, resident memory), RUNS runs each, interleaved;
#   2. bench/first_frame.py: launch to the first frame on screen and to the
#      first frame with every picture, at 1280x720 and 1920x1080, in the
#      game's own loop and through the script driver;
#   3. bench_RendererBench: the game screen's frame costs per case;
#   4. bench/play.py: TURNS turns through the real window at 1920x1080,
#      frame median / p99 / max and resident memory over time.
# Results go to standard output; docs/performance.md records one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
peer="$root/../shared/bench"
turns=300
runs=5
while getopts "p:t:n:" o; do
  case $o in
    p) peer=$OPTARG ;; t) turns=$OPTARG ;; n) runs=$OPTARG ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
  esac
done
game="$root/build/release/src/torvane"
bench="$root/build/release/bench/bench_RendererBench"
for f in "$game" "$bench" "$peer/sdl_floor.c" "$peer/peer_bench.sh"; do
  [ -e "$f" ] || { echo "renderer.sh: missing $f" >&2; exit 2; }
done

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
cc -O2 "$peer/sdl_floor.c" $(sdl2-config --cflags --libs) -o "$tmp/sdl_floor"

echo "== window up and resident memory (peer_bench.sh, $runs runs each, interleaved)"
for ((i = 1; i <= runs; i++)); do
  { bash "$peer/peer_bench.sh" -n 1 -s 3 -i 2 -B "$tmp/sdl_floor" 2>/dev/null || true; } | sed -n 's/^\(startup_ms\|rss_mb\|idle_cpu_ms_per_10s\) /bare \1 /p'
  { bash "$peer/peer_bench.sh" -n 1 -s 3 -i 2 -B "$game" --mode hardcore 2>/dev/null || true; } | sed -n 's/^\(startup_ms\|rss_mb\|idle_cpu_ms_per_10s\) /torvane \1 /p'
done

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")" SDL_AUDIODRIVER=dummy

echo "== first frames (launch to the first frame shown, and to the first with every picture)"
python3 "$root/bench/first_frame.py" --runs "$runs" --window 1280x720 "$game"
python3 "$root/bench/first_frame.py" --runs "$runs" --window 1920x1080 "$game"
# The same through the script driver, which steps through the fade undrawn.
python3 "$root/bench/first_frame.py" --runs "$runs" --window 1280x720 --drive "$game"
python3 "$root/bench/first_frame.py" --runs "$runs" --window 1920x1080 --drive "$game"

echo "== the game screen's frames (bench_RendererBench)"
"$bench" --benchmark_counters_tabular=true 2>/dev/null

echo "== play: $turns turns through the real window at 1920x1080"
python3 "$root/bench/play.py" --turns "$turns" --window 1920x1080 "$game"
