#!/usr/bin/env bash
# Builds the release and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

if [[ -x "$build/src/main/vexamo" ]]; then
  exec "$build/src/main/vexamo" "$@"
fi
echo "run: the app is not built yet; nothing to run."
