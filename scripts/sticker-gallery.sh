#!/usr/bin/env bash
# Makes the sticker gallery of docs/stickers from the sample content with vexamo-sticker:
# the same frame and avatars the app composes, drawn headless.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j 4 --target vexamo-sticker vx_content

out=docs/stickers
sticker() {
  SDL_VIDEODRIVER=offscreen "$build/src/sticker/vexamo-sticker" --content "$build/content" "$@"
}
sticker --emoji 11 --p1 "$out/aiko.json" --out "$out/emoji_11.jpg"
sticker --emoji 26 --p1 "$out/aiko.json" --out "$out/emoji_26.jpg"
sticker --emoji 31 --p1 "$out/mio.json" --out "$out/emoji_31.jpg"
sticker --emoji 43 --p1 "$out/ren.json" --p2 "$out/aiko.json" --out "$out/emoji_43.jpg"
sticker --emoji 51 --p1 "$out/aiko.json" --p2 "$out/ren.json" --p3 "$out/mio.json" --out "$out/emoji_51.jpg"
sticker --emoji 54 --p1 "$out/mio.json" --p2 "$out/ren.json" --out "$out/emoji_54.jpg"
sticker --emoji 24 --p1 "$out/ren.json" --caption "Blub blub!" --out "$out/emoji_24.jpg"
