#!/usr/bin/env bash
# Builds the tree with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# in build-sanitize/ and runs every test there (offscreen). A sanitizer report
# ends the test that triggered it, so the run passes only with none.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "install ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
build="$root/build-sanitize"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G "Unix Makefiles" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIXCORTE_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Leaks are not judged: Qt keeps what it loads until the process ends.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
log="$build/sanitize-tests.log"
status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 1800 >"$log" 2>&1 || status=$?
reports=$(grep -c -E "ERROR: AddressSanitizer|runtime error:" "$log" || true)
tail -n 5 "$log"
echo "sanitizer reports: $reports"
[ "$status" -eq 0 ] && [ "$reports" -eq 0 ]
