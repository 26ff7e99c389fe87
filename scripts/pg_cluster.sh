#!/usr/bin/env bash
# A throw-away PostgreSQL 15 cluster in a folder, for the tests:
#
#   scripts/pg_cluster.sh start DIR   # makes DIR/data, starts the server
#   scripts/pg_cluster.sh stop DIR    # stops it and removes DIR
#
# The server listens on a Unix socket in DIR only (no TCP port) and asks
# every client for a password. `start` creates the login role "mixcorte"
# (which may create databases and roles, as the tests and benchmarks do)
# with a random password and its database "mixcorte", writes the libpq
# connection string to DIR/conninfo and prints it. Run as root, the server
# runs as the "postgres" user. `start` stops what it began when it fails.
set -euo pipefail

bin=/usr/lib/postgresql/15/bin
command="${1:-}"
dir="${2:-}"
if [ -z "$command" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop DIR" >&2
  exit 2
fi

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_cluster() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

start_cluster() {
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  chmod 700 "$dir"
  trap 'stop_cluster' ERR

  local superpass rolepass
  superpass="$(head -c 18 /dev/urandom | base64 | tr -d '+/=')"
  rolepass="$(head -c 18 /dev/urandom | base64 | tr -d '+/=')"
  printf '%s\n' "$superpass" >"$dir/superpass"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir/superpass"
  chmod 600 "$dir/superpass"

  as_owner "$bin/initdb" -D "$dir/data" -U postgres --auth=scram-sha-256 --pwfile="$dir/superpass" \
    -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
    -o "-c listen_addresses='' -c unix_socket_directories='$dir' -c fsync=off -c full_page_writes=off -c synchronous_commit=off" \
    start >/dev/null

  PGPASSWORD="$superpass" "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir" -U postgres -d postgres \
    -c "CREATE ROLE mixcorte LOGIN CREATEDB CREATEROLE PASSWORD '$rolepass'" \
    -c "CREATE DATABASE mixcorte OWNER mixcorte" >/dev/null
  local conninfo="host=$dir dbname=mixcorte user=mixcorte password=$rolepass"
  printf '%s\n' "$conninfo" >"$dir/conninfo"
  trap - ERR
  echo "$conninfo"
}

case "$command" in
  start) start_cluster ;;
  stop) stop_cluster ;;
  *)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac
