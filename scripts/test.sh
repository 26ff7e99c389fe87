#!/usr/bin/env bash
# Builds everything and runs every test (offscreen, no display needed).
# The tests of the PostgreSQL driver run against a throw-away cluster in a
# temporary folder (scripts/pg_cluster.sh), stopped however the run ends;
# the suites on the module's database then run a second time on it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
pgdir="$(mktemp -d "${TMPDIR:-/tmp}/mixcorte-pg.XXXXXX")"
trap '"$root/scripts/pg_cluster.sh" stop "$pgdir"' EXIT
MIXCORTE_PG="$("$root/scripts/pg_cluster.sh" start "$pgdir")"
export MIXCORTE_PG
ctest --test-dir "$root/build" --output-on-failure -j"$(nproc)" --timeout 600

# The suites whose databases ScratchDatabase (or the tests' own
# EngineDatabase) builds run once more, each database then a new one on the
# cluster (MIXCORTE_ENGINE=postgresql).
server_suites=(server_tests data_tests module_tests report_tests search_tests framework_tests filter_tests
  dbcontrols_tests mixcorte_detail_tests mixcorte_detail_screen_tests mixcorte_screen_tests test_db_fetch test_db
  dialect_tests test_ui test_grid test_ui_fetch)
failed=()
for suite in "${server_suites[@]}"; do
  echo "== $suite on PostgreSQL"
  if ! MIXCORTE_ENGINE=postgresql LC_ALL=C.UTF-8 timeout 900 "$root/build/bin/$suite" --gtest_brief=1; then
    failed+=("$suite")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Failed on PostgreSQL: ${failed[*]}" >&2
  exit 1
fi
