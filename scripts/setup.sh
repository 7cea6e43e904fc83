#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with. Quiet and quick when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache clang clang-format libclang-rt-14-dev
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libcairo2-dev libpugixml-dev libfontconfig-dev libfreetype-dev libharfbuzz-dev libicu-dev
  fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
  libzip-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev
  libsqlite3-dev libpqxx-dev postgresql libboost-dev libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev librsvg2-dev librsvg2-bin
  libwebp-dev libavcodec-dev libavformat-dev libavfilter-dev libavutil-dev libswscale-dev
  xvfb xauth libx11-dev python3 desktop-file-utils
  chromium firefox-esr python3-websocket
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
