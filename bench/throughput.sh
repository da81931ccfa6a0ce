#!/bin/bash
# Times xpspipe against MuPDF's raster output of the same documents at 600 dpi
# in one run, the programs interleaved, several repetitions each, and prints
# per job the time ratio (min and median), each run's system time, and the
# peak resident memory of the default --jobs against --jobs 1.
#
# usage: bench/throughput.sh [xpspipe] [repetitions]
#   xpspipe      default: build/bench/host/xpspipe (a Release build)
#   repetitions  default: 5
# Environment: BRIX_CORPUS (default ../../shared/corpus from this script's
# folder), XPSPIPE_ARGS (extra arguments for every xpspipe run, e.g.
# "--jobs 1"), XPSPIPE_BEFORE (another xpspipe, e.g. of an earlier build, timed
# in the same run: its ratios and memory are printed too).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
xpspipe=${1:-$here/../build/bench/host/xpspipe}
reps=${2:-5}
corpus=${BRIX_CORPUS:-$here/../../shared/corpus}
before=${XPSPIPE_BEFORE:-}
read -r -a extra <<<"${XPSPIPE_ARGS:-}"
command -v mutool >/dev/null || { echo "mutool is needed" >&2; exit 1; }
[ -x "$xpspipe" ] || { echo "no xpspipe at $xpspipe" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Jobs built here: one page and 100 pages of the slide deck's pages.
python3 "$here/make_job.py" "$corpus/presentation-3slides-4x3.xps" 1 "$work/one-page.xps"
python3 "$here/make_job.py" "$corpus/presentation-3slides-4x3.xps" 100 "$work/hundred-pages.xps"
# Monochrome JBIG: the driver's default ticket with compression Type3 and
# monochrome output.
sed -e 's/ns0000:Type1"/ns0000:Type3"/' \
    -e 's#</psf:PrintTicket>#<psf:Feature name="psk:PageOutputColor"><psf:Option name="psk:Monochrome"/></psf:Feature></psf:PrintTicket>#' \
    "$here/../driver/default/brix-defaultticket.xml" >"$work/mono.xml"

report=$corpus/long-report-33pages-images-mixed-orientation.xps
# MuPDF's forms: its raster dump, its fastest threaded colour form (bands of
# 256 rows drawn on 8 threads, written as PCL) and its 1-bit dump.
pwg="-F pwg"
threaded="-F pcl -c rgb -B 256 -T 8"
pbm="-F pbm"

# name | document | ticket ("" for the default) | mutool options | target ratio
jobs=(
  "report-33p|$report||$pwg|0.5"
  "report-33p-threaded|$report||$threaded|1.0"
  "five-page|$corpus/three-documents-mixed-sizes-tickets.xps||$pwg|0.5"
  "office-1p|$corpus/office-docx-various.xps||$pwg|1.0"
  "slide-1p|$work/one-page.xps||$pwg|1.0"
  "near-empty-1p|$corpus/square-page-vector-minimal.xps||$pwg|1.0"
  "hundred-pages|$work/hundred-pages.xps||$pwg|0.5"
  "report-33p-mono-jbig|$report|$work/mono.xml|$pbm|0.5"
)
# Jobs whose peak memory is also measured with --jobs 1.
memoryJobs=" slide-1p office-1p hundred-pages "

# Runs a command; appends "wall user system maxrss_kb" to the file $1.
measure() {
  local into=$1
  shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" ||
    { echo "failed: $*" >&2; cat "$work/stderr" >&2; exit 1; }
  cat "$work/time" >>"$into"
}

for ((rep = 1; rep <= reps; rep++)); do
  for job in "${jobs[@]}"; do
    IFS='|' read -r name doc ticket peer _ <<<"$job"
    read -r -a peerArgs <<<"$peer"
    ticketArgs=()
    [ -n "$ticket" ] && ticketArgs=(--ticket "$ticket")
    ours=("$xpspipe" "${extra[@]}" "${ticketArgs[@]}" --replace "$doc" "$work/out.prn")
    theirs=(mutool draw -q -r 600 "${peerArgs[@]}" -o "$work/out.peer" "$doc")
    # Alternate which program goes first, so neither always finds a warm cache.
    if ((rep % 2)); then
      measure "$work/$name.ours" "${ours[@]}"
      measure "$work/$name.peer" "${theirs[@]}"
    else
      measure "$work/$name.peer" "${theirs[@]}"
      measure "$work/$name.ours" "${ours[@]}"
    fi
    if [ -n "$before" ]; then
      measure "$work/$name.before" "$before" "${extra[@]}" "${ticketArgs[@]}" --replace "$doc" "$work/out.prn"
    fi
    if [[ $memoryJobs == *" $name "* ]]; then
      measure "$work/$name.ours1" "$xpspipe" "${ticketArgs[@]}" --jobs 1 --replace "$doc" "$work/out.prn"
      if [ -n "$before" ]; then
        measure "$work/$name.before1" "$before" "${ticketArgs[@]}" --jobs 1 --replace "$doc" "$work/out.prn"
      fi
    fi
  done
  echo "repetition $rep of $reps done" >&2
done

python3 - "$work" "$before" "$memoryJobs" "${jobs[@]}" <<'PY'
import os, statistics, sys
work, before, memory_jobs = sys.argv[1], sys.argv[2], sys.argv[3].split()
jobs = [j.split("|") for j in sys.argv[4:]]
def runs(name, who):
    return [list(map(float, line.split())) for line in open(f"{work}/{name}.{who}")]
fmt = lambda rs: " ".join(f"{r[0]:.2f}({r[2]:.2f})" for r in rs)
print(f"{'job':22} {'target':>6} {'min':>5} {'median':>6}  {'xpspipe s (sys)':>34}  {'mutool s (sys)':>34}  mutool")
for name, _, _, peer, target in jobs:
    ours, theirs = runs(name, "ours"), runs(name, "peer")
    ratios = [o[0] / p[0] for o, p in zip(ours, theirs)]
    print(f"{name:22} {target:>6} {min(ratios):5.2f} {statistics.median(ratios):6.2f}"
          f"  {fmt(ours):>34}  {fmt(theirs):>34}  {peer}")
    if before:
        earlier = runs(name, "before")
        ratios = [b[0] / p[0] for b, p in zip(earlier, theirs)]
        print(f"{'  before':22} {'':>6} {min(ratios):5.2f} {statistics.median(ratios):6.2f}  {fmt(earlier):>34}")
print("ratio = xpspipe wall time / mutool wall time of the same repetition")
print()
print(f"{'peak RSS (MiB)':22} {'default':>8} {'--jobs 1':>9} {'ratio':>6}  (target <= 1.5)")
for name in memory_jobs:
    for label, many, one in (("", "ours", "ours1"), ("  before", "before", "before1")):
        if not os.path.exists(f"{work}/{name}.{many}"):
            continue
        m = max(r[3] for r in runs(name, many)) / 1024
        s = max(r[3] for r in runs(name, one)) / 1024
        print(f"{(label or name):22} {m:8.0f} {s:9.0f} {m / s:6.2f}")
PY
