#!/bin/sh
# Instruction counts of the full reads of bench_vdb under callgrind: TQuery
# against the raw side reading its cells either way, the cheaper raw way
# being the yardstick. Counts do not move with the machine's load, so these
# ratios complement the processor-time pairs that bench_vdb prints.
#   bench/callgrind_ratios.sh [build folder]   (default: build)
set -eu
build=${1:-build}
bench="$build/bin/bench_vdb"
[ -x "$bench" ] || { echo "no $bench: build the target bench_vdb first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
echo "building the database..." >&2
"$bench" --make-databases "$folder"

# Instructions of `readings` readings of workload $1 by side $2.
instructions() {
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$folder/out" \
        "$bench" --instructions "$folder" "$1" "$2" "$3" >/dev/null 2>&1
    awk '/^totals:/ { print $2 }' "$folder/out"
}

printf '\n%-16s %16s %16s %16s %7s  %s\n' "per reading" "TQuery" "raw value calls" "raw column calls" "ratio" "goal"
for workload in MixList:2 DerivedRows:200 ProductSearch:2; do
    name=${workload%%:*}
    readings=${workload##*:}
    query=$(instructions "$name" TQuery "$readings")
    byValue=$(instructions "$name" rawValueCalls "$readings")
    byColumn=$(instructions "$name" rawColumnCalls "$readings")
    awk -v n="$name" -v r="$readings" -v q="$query" -v v="$byValue" -v c="$byColumn" 'BEGIN {
        raw = v < c ? v : c
        ratio = q / raw
        printf "%-16s %16.0f %16.0f %16.0f %7.3f  <= 1.15 %s\n", n, q / r, v / r, c / r, ratio, ratio <= 1.15 ? "met" : "MISSED"
    }'
done
