#!/usr/bin/env bash
# Builds and runs every test: the release build (unit, scene, window and
# end-to-end tests), then the AddressSanitizer/UBSan build with the save-loader
# fuzz pass. Window tests need an X display: when there is none, a private
# Xvfb is started for the run and stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  exec 3< <(Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>&1 2>/dev/null)
  xvfb_pid=$!
  read -r -t 20 display_number <&3 || { echo "test.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$display_number"
fi
# No sound card here or in CI: SDL's dummy driver keeps the audio code honest.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

jobs=$(nproc)
status=0

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs" || status=1

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan -j "$jobs"
ctest --preset asan-ubsan -j "$jobs" || status=1

exit $status
