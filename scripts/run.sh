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
# Until the app exists: the local back end in the foreground, on the built content when there is
# some, else on the test fixture. Its first line says where it listens; Ctrl-C stops it.
content=tests/fixtures/server/content
[[ -d "$build/content/config_stream" ]] && content="$build/content"
echo "run: the app is not built yet; starting the local back end on $content"
exec "$build/server/vexamo-server" --content "$content" --data "$build/server-data" "$@"
