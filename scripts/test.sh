#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test,
# then runs each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/check-format.sh

jobs=$(nproc)
build=build/test
cmake -S . -B "$build" -G Ninja -DVX_SANITIZE=ON -DVX_BENCH=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"
# The run command's optimised build warns differently; it must build too.
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_BENCH=OFF >/dev/null
cmake --build build/release -j "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=offscreen
# Mesa's shader cache writes from a thread of its own that can still be running when the leak
# checker stops the process at exit, which then crashes the checker.
export MESA_SHADER_CACHE_DISABLE=true
ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 600
cat "$build/tests/server/postgres.state.skipped" 2>/dev/null || true

./scripts/fuzz.sh
