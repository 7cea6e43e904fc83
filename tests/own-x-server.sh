#!/usr/bin/env bash
# Runs a command on a virtual X server of its own: own-x-server.sh WIDTHxHEIGHTxDEPTH COMMAND...
# The server picks a free display itself (-displayfd), so runs started together never share one,
# as two `xvfb-run -a` started at once can, the first taking the display down under the second;
# and it does not reset when a test closes its last window, which refused the next test meanwhile.
set -uo pipefail
screen=$1
shift
dir=$(mktemp -d)
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
read -r display <"$dir/display"
if [[ -z "$display" ]]; then
  echo "own-x-server: Xvfb did not start:" >&2
  cat "$dir/log" >&2
  exit 1
fi
env -u SDL_VIDEODRIVER DISPLAY=":$display" "$@"
