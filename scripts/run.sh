#!/usr/bin/env bash
# Builds the release and runs the app against the local back end: the back end on a free loopback
# port over the built content, the app pointed at it through a settings file. With no display and
# no arguments it runs a scripted tour of the app headless and says where its pictures are; with
# arguments and no display the app runs headless and its automation channel says where it listens.
# Ctrl-C stops both; the back end stops when the app ends. Arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF -DVX_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && $# -eq 0 ]]; then
  # No display: a scripted tour of the app, headless, against its own fresh back end.
  echo "run: no display; a headless tour of the app (scripts/tour.py)"
  exec python3 scripts/tour.py --app "$build/src/main/vexamo" --server "$build/server/vexamo-server" \
    --content "$build/content" --sign-in scripts/sign-in.py --out "$data_home/vexamo/tour"
fi
[[ "$data_home" == /* ]] || data_home="$HOME/.local/share"
state="$data_home/vexamo"
mkdir -p "$state/server"
run_dir=$(mktemp -d)
server_pid=""
app_pid=""
stop() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [[ -n "$server_pid" ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$run_dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

# The back end's first line says where it listens.
"$build/server/vexamo-server" --content "$build/content" --data "$state/server" >"$run_dir/server.out" &
server_pid=$!
word="" base=""
for _ in $(seq 100); do
  read -r word base <"$run_dir/server.out" || true
  [[ -n "$base" ]] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[[ "$word" == listening && "$base" == http://127.0.0.1:* ]] || { echo "run: the back end did not start" >&2; exit 1; }
echo "run: back end at $base (data in $state/server)"

cat >"$run_dir/settings.json" <<JSON
{
  "server_url": "${base}game/",
  "server_static_url": "${base}static/",
  "social_auth_url": "${base}social/",
  "social_graph_url": "${base}social/",
  "store_url": "${base}store/"
}
JSON

app_args=(--settings "$run_dir/settings.json")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: no display; the app runs headless with its automation channel (docs/automation.md)"
  app_args+=(--headless --control 127.0.0.1:0)
fi
"$build/src/main/vexamo" "${app_args[@]}" "$@" &
app_pid=$!
wait "$app_pid"
status=$?
app_pid=""
exit "$status"
