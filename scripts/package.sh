#!/usr/bin/env bash
# Builds the release and a Debian package of it (build/release/torvane_*.deb),
# with dependencies on Debian's own packages as the binaries need them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
(cd build/release && cpack --config CPackConfig.cmake)
ls build/release/*.deb
