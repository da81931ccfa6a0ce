#!/usr/bin/env bash
# Prints an XPS document to a printer stream through the embedded default
# driver package: builds the host and the filter modules when needed, then
# runs the pipeline. Usage: scripts/print.sh <input.xps> <output> [xpspipe options]
# or scripts/print.sh --list-options
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRIX_BUILD:-$root/build/release}

if [ $# -lt 2 ] && [ "${1:-}" != "--list-options" ]; then
  echo "usage: $0 <input.xps> <output> [xpspipe options] | $0 --list-options" >&2
  exit 2
fi

"$root/scripts/install-deps.sh"
if [ ! -x "$build/host/xpspipe" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIX_TESTS=OFF -DBRIX_BENCH=OFF >/dev/null
fi
ninja -C "$build" xpspipe inkforge sheetguard tilepress foldwright spooltap >/dev/null

exec "$build/host/xpspipe" --driver "$root/driver/default" "$@"
