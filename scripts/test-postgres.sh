#!/usr/bin/env bash
# Starts or stops the throwaway PostgreSQL the tests share: a fresh cluster in a temporary folder,
# reached only through a socket in that folder, so it takes no port and meets no other cluster.
#
#   scripts/test-postgres.sh start STATE_FILE
#   scripts/test-postgres.sh stop STATE_FILE
#
# start writes STATE_FILE with the lines "folder DIR" and "host DIR" (the socket folder; the
# superuser is "vexamo", trusted). When no cluster can be started it writes "unavailable REASON"
# instead, says so (also in STATE_FILE.skipped, left after the stop), and succeeds: the tests that
# need the database are then reported as skipped.
set -uo pipefail

action=${1:-}
state=${2:-}
if [[ -z $state || ( $action != start && $action != stop ) ]]; then
  echo "usage: $0 start|stop STATE_FILE" >&2
  exit 2
fi

# PostgreSQL refuses to run as root; then the cluster belongs to an unprivileged user.
owner=""
if [[ $(id -u) -eq 0 ]]; then
  if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
fi
as_owner() {
  if [[ -n $owner ]]; then runuser -u "$owner" -- "$@"; else "$@"; fi
}

stop() {
  [[ -f $state ]] || return 0
  local folder
  folder=$(sed -n 's/^folder //p' "$state")
  if [[ -n $folder && -d $folder/data ]]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  [[ -n $folder && $folder == /tmp/vx-postgres.* ]] && rm -rf "$folder"
  rm -f "$state"
}

unavailable() {
  echo "unavailable $*" >>"$state"
  # Kept after the stop, for scripts/test.sh to repeat under the results.
  echo "PostgreSQL tests skipped: $*" >"$state.skipped"
  echo "test-postgres: PostgreSQL cannot start here, its tests will be skipped: $*"
  exit 0
}

initdb=$(command -v initdb || ls /usr/lib/postgresql/*/bin/initdb 2>/dev/null | sort -V | tail -1)
bin=$(dirname "${initdb:-/nonexistent/initdb}")

if [[ $action == stop ]]; then
  stop
  exit 0
fi

stop
mkdir -p "$(dirname "$state")"
rm -f "$state.skipped"
: >"$state"
[[ -x $bin/initdb && -x $bin/pg_ctl ]] || unavailable "initdb and pg_ctl not found (the postgresql package)"
folder=$(mktemp -d /tmp/vx-postgres.XXXXXX) || unavailable "no temporary folder"
echo "folder $folder" >>"$state"
[[ -z $owner ]] || chown "$owner" "$folder" || unavailable "cannot give $folder to $owner"

if ! as_owner "$bin/initdb" -D "$folder/data" -U vexamo --auth=trust -E UTF8 --no-locale --no-sync \
  >"$folder/initdb.log" 2>&1; then
  unavailable "initdb failed: $(tail -n 1 "$folder/initdb.log")"
fi
# Durability against a killed back end needs only the commit to reach PostgreSQL; the cluster is
# thrown away, so it skips syncing to disk unless VX_TEST_POSTGRES_FSYNC=on (for benchmarks).
fsync=${VX_TEST_POSTGRES_FSYNC:-off}
[[ $fsync == on ]] || fsync=off
if ! as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 \
  -o "-c listen_addresses= -k $folder -c fsync=$fsync -c full_page_writes=$fsync -c max_connections=300" \
  start >/dev/null 2>&1; then
  unavailable "pg_ctl start failed: $(tail -n 1 "$folder/server.log" 2>/dev/null)"
fi
echo "host $folder" >>"$state"
echo "test-postgres: started in $folder"
