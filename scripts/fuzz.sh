#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f fuzz/CMakeLists.txt ]] || exit 0

seconds=${VX_FUZZ_SECONDS:-20}
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DVX_FUZZ=ON -DVX_TESTS=OFF -DVX_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target vx_fuzz_all

for target in $(find "$build/fuzz" -maxdepth 2 -type f -name "fuzz_*" -perm -u+x); do
  [[ -x "$target" ]] || continue
  name=$(basename "$target")
  corpus="fuzz/${name#fuzz_}/corpus"
  work=$(mktemp -d)
  [[ -d "$corpus" ]] && cp -r "$corpus"/. "$work"/
  echo "fuzz: $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=0 "$work" 2>"$work.log" \
    || { tail -n 40 "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
done
