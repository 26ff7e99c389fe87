#!/usr/bin/env bash
# Builds everything and runs every test (offscreen, no display needed).
# The tests of the PostgreSQL driver run against a throw-away cluster in a
# temporary folder (scripts/pg_cluster.sh), stopped however the run ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
pgdir="$(mktemp -d "${TMPDIR:-/tmp}/mixcorte-pg.XXXXXX")"
trap '"$root/scripts/pg_cluster.sh" stop "$pgdir"' EXIT
MIXCORTE_PG="$("$root/scripts/pg_cluster.sh" start "$pgdir")"
export MIXCORTE_PG
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)" --timeout 600
