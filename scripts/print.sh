#!/usr/bin/env bash
# Prints an XPS document to a printer stream through the embedded default
# driver package: builds the host, the viewer and the filter modules when
# needed, then runs the pipeline. Usage: scripts/print.sh <input.xps> <output> [xpspipe options]
# or scripts/print.sh --list-options
#
# Only the pipeline writes to stdout (the stream, with "-" as the output);
# everything the script runs before it reports on stderr.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BRIX_BUILD:-$root/build/release}

case "$#:${1:-}" in
  1:--list-options | 1:--help | 1:--version) ;;
  0:* | 1:*)
    echo "usage: $0 <input.xps> <output> [xpspipe options] | $0 --list-options | --help | --version" >&2
    exit 2
    ;;
esac

"$root/scripts/install-deps.sh" >&2

# A build step's output is kept and shown only when the step fails.
log=$(mktemp "${TMPDIR:-/tmp}/brix-build.XXXXXX")
trap 'rm -f "$log"' EXIT
build_step() {
  if ! "$@" >"$log" 2>&1; then
    echo "$0: the build failed in: $*" >&2
    cat "$log" >&2
    echo "$0: the build failed (its output is above); nothing was printed" >&2
    exit 1
  fi
}

if [ ! -f "$build/build.ninja" ]; then
  echo "$0: building the driver in $build (the first time takes a few minutes)" >&2
  build_step cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRIX_TESTS=OFF -DBRIX_BENCH=OFF
fi
build_step ninja -C "$build" xpspipe brixview inkforge sheetguard tilepress foldwright spooltap
rm -f "$log"
trap - EXIT

exec "$build/host/xpspipe" --driver "$root/driver/default" "$@"
