#!/usr/bin/env bash
# Builds the game (release) and starts it. Extra arguments go to the game,
# e.g. scripts/run.sh --mode hardcore
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
# The tools the README names are built with the game.
cmake --build --preset release --target torvane torvane-sim torvane-save
exec ./build/release/src/torvane "$@"
