#!/bin/sh
# Instruction counts of the host's start up to its painted list screen beside
# the bare Qt program, at 1,000 and 100,000 mixes: bench_list_screen runs
# mixcorte-host --exit-when-painted and bare_list once each under
# valgrind --tool=callgrind and prints the counts, their ratio and the goal.
#
#   bench/callgrind_start.sh [build folder] [folder for the profiles]
#
# With a folder for the profiles, host-<mixes>.out and bare-<mixes>.out stay
# there for callgrind_annotate --inclusive=yes.
set -e
build=${1:-build}
if ! command -v valgrind >/dev/null 2>&1; then
    echo "valgrind is not installed" >&2
    exit 1
fi
if [ -n "$2" ]; then
    exec "$build/bin/bench_list_screen" --instructions-only --profiles "$2"
fi
exec "$build/bin/bench_list_screen" --instructions-only
