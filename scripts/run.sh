#!/usr/bin/env bash
# Builds everything and runs the module in the host program on the demo
# database (created on first use). Arguments go to mixcorte-host.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" --target mixcorte-host mixcorte mixcorte-createdb
exec "$root/build/bin/mixcorte-host" "$@"
