#!/usr/bin/env bash
# Builds the release and regenerates the screenshot gallery in docs/screens/.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
SDL_VIDEODRIVER=offscreen python3 scripts/screens.py --app "$build/src/main/vexamo" --server "$build/server/vexamo-server" \
  --content "$build/content" --sign-in scripts/sign-in.py --out docs/screens
