#!/usr/bin/env bash
# The long monkey, outside CI's time: random play on every screen and in every
# mode under AddressSanitizer/UBSan for a given time, through the null backend
# and, one run in three, through a real window (a private Xvfb when there is
# no display). Each round starts on the title, in each mode, on each screen
# --list-screens knows and on a damaged save, with a new seed each time. Ends
# with the figures (steps, games ended per 1000 steps, screens seen); a failing
# run keeps its script under build/monkey/ (replay it with
# tests/e2e/monkey.py TORVANE --replay FILE) and the script exits non-zero.
#   scripts/monkey.sh [MINUTES] [TORVANE]   (default: 20 minutes, the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
minutes=${1:-20}
game=${2:-}
if [ -z "$game" ]; then
  cmake --preset asan-ubsan >/dev/null && cmake --build --preset asan-ubsan -j "$(nproc)" --target torvane >/dev/null
  game=$root/build/asan-ubsan/src/torvane
fi
out=$root/build/monkey
mkdir -p "$out"
rm -f "$out"/*.json

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

xvfb_pid=""
display_file=$(mktemp)
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -f "$display_file"' EXIT
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] && export DISPLAY=":$(head -n1 "$display_file")"
fi

starts=("" "--mode boost" "--mode hardcore" "--mode jumbo" "--mode zen" "--mode dungeon" "--damaged")
while read -r screen; do starts+=("--scene $screen"); done < <("$game" --list-screens 2>/dev/null)

end=$(( $(date +%s) + minutes * 60 ))
seed=1
failed=0
while [ "$(date +%s)" -lt "$end" ]; do
  for start in "${starts[@]}"; do
    left=$(( end - $(date +%s) ))
    [ "$left" -le 0 ] && break
    # Starts on the title or a mode run longest; a screen start soon leaves it
    # (or, on a screen with nothing to press, would count empty steps).
    case "$start" in --scene*) budget=60 steps=600 ;; *) budget=150 steps=1000000 ;; esac
    window=""
    [ -n "${DISPLAY:-}" ] && (( seed % 3 == 0 )) && window="--window"
    # shellcheck disable=SC2086  # the start's words are separate options
    if python3 tests/e2e/monkey.py "$game" --steps "$steps" --seconds $(( left < budget ? left : budget )) \
        --seed "$seed" $start $window --json "$out/run-$seed.json" --keep "$out/fault-$seed.drive" \
        >"$out/run-$seed.log" 2>&1; then
      echo "monkey.sh: seed $seed ${start:-(title)} ${window}: $(tail -n1 "$out/run-$seed.log" | cut -c1-160)"
    else
      failed=$(( failed + 1 ))
      echo "monkey.sh: seed $seed ${start:-(title)} ${window}: FAILED, see ${out#"$root"/}/run-$seed.log"
      { grep "^monkey:" "$out/run-$seed.log" || tail -n 3 "$out/run-$seed.log"; } | head -n 3 || true
    fi
    seed=$(( seed + 1 ))
  done
done

python3 - "$out" "$failed" <<'PY'
import glob, json, os, sys
runs = [json.load(open(f)) for f in glob.glob(os.path.join(sys.argv[1], "run-*.json"))]
steps = sum(r["steps"] for r in runs)
games = sum(r["games"] for r in runs)
screens = sorted(set().union(*[set(r["screens"]) for r in runs])) if runs else []
print("monkey.sh: %d runs, %d steps, %d games ended (%.1f per 1000 steps), %d restarts, %s failed" %
      (len(runs), steps, games, 1000.0 * games / max(1, steps), sum(r["restarts"] for r in runs), sys.argv[2]))
print("monkey.sh: screens seen: " + ", ".join(screens))
PY
[ "$failed" -eq 0 ]
