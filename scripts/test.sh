#!/usr/bin/env bash
# Builds and runs every test: the release build (unit, scene, window and
# end-to-end tests), then the AddressSanitizer/UBSan build with the save-loader
# fuzz pass. Window tests need an X display: when there is none, a private
# Xvfb is started for the run and stopped afterwards. Ends with one summary of
# every part; the full output of each part is kept under build/test-logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
logs="$root/build/test-logs"
mkdir -p "$logs"

# One line per part for the summary at the end.
summary=()
status=0
part() {  # part NAME LOG COMMAND...: runs a part, keeps its output, records its outcome
  local name="$1" log="$2"
  shift 2
  echo "== $name"
  if "$@" >"$log" 2>&1; then
    summary+=("ok      $name$(tests_line "$log")")
  else
    status=1
    summary+=("FAILED  $name$(tests_line "$log")  (see ${log#"$root"/})")
    tail -n 150 "$log"
  fi
}
tests_line() {  # ", N tests" from a ctest log, when it has one
  local line
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$1" | tail -n 1 || true)
  [ -n "$line" ] && echo ": $line"
  return 0
}

part "install the packages" "$logs/install-deps.log" bash scripts/install-deps.sh

xvfb_pid=""
display_file=$(mktemp)
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -f "$display_file"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || { echo "test.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$display_file")"
fi
# No sound card here or in CI: SDL's dummy driver keeps the audio code honest.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

jobs=$(nproc)

part "release build" "$logs/release-build.log" \
  bash -c "cmake --preset release >/dev/null && cmake --build --preset release -j $jobs"
part "release tests" "$logs/release-tests.log" ctest --preset release -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
part "sanitizer build" "$logs/asan-build.log" \
  bash -c "cmake --preset asan-ubsan >/dev/null && cmake --build --preset asan-ubsan -j $jobs"
part "sanitizer tests and fuzz pass" "$logs/asan-tests.log" ctest --preset asan-ubsan -j "$jobs"

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $status
