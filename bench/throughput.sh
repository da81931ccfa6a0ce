#!/bin/bash
# Times xpspipe against MuPDF's raster dump of the same documents at 600 dpi,
# in one run, the two programs interleaved, several repetitions each, and
# prints per job the time ratio (min and median), each run's system time and,
# for the 1-page and 100-page jobs, the peak resident memory.
#
# usage: bench/throughput.sh [xpspipe] [repetitions]
#   xpspipe      default: build/bench/host/xpspipe (a Release build)
#   repetitions  default: 3
# Environment: BRIX_CORPUS (default ../../shared/corpus from this script's
# folder), XPSPIPE_ARGS (extra arguments for every xpspipe run, e.g.
# "--jobs 1"), XPSPIPE_BEFORE (another xpspipe, e.g. of an earlier build, timed
# in the same run: its ratios are printed too).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
xpspipe=${1:-$here/../build/bench/host/xpspipe}
reps=${2:-3}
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

# name | document | ticket ("" for the default) | mutool format
jobs=(
  "report-33p|$corpus/long-report-33pages-images-mixed-orientation.xps||pwg"
  "office|$corpus/office-docx-various.xps||pwg"
  "slides-3p|$corpus/presentation-3slides-4x3.xps||pwg"
  "one-page|$work/one-page.xps||pwg"
  "hundred-pages|$work/hundred-pages.xps||pwg"
  "report-33p-mono-jbig|$corpus/long-report-33pages-images-mixed-orientation.xps|$work/mono.xml|pbm"
)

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
    IFS='|' read -r name doc ticket format <<<"$job"
    ticketArgs=()
    [ -n "$ticket" ] && ticketArgs=(--ticket "$ticket")
    # Alternate which program goes first, so neither always finds a warm cache.
    if ((rep % 2)); then
      measure "$work/$name.ours" "$xpspipe" "${extra[@]}" "${ticketArgs[@]}" --replace "$doc" "$work/out.prn"
      measure "$work/$name.peer" mutool draw -q -r 600 -F "$format" -o "$work/out.$format" "$doc"
    else
      measure "$work/$name.peer" mutool draw -q -r 600 -F "$format" -o "$work/out.$format" "$doc"
      measure "$work/$name.ours" "$xpspipe" "${extra[@]}" "${ticketArgs[@]}" --replace "$doc" "$work/out.prn"
    fi
    if [ -n "$before" ]; then
      measure "$work/$name.before" "$before" "${extra[@]}" "${ticketArgs[@]}" --replace "$doc" "$work/out.prn"
    fi
  done
  echo "repetition $rep of $reps done" >&2
done

python3 - "$work" "$before" "${jobs[@]}" <<'PY'
import statistics, sys
work, before, jobs = sys.argv[1], sys.argv[2], [j.split("|")[0] for j in sys.argv[3:]]
def runs(name, who):
    return [list(map(float, line.split())) for line in open(f"{work}/{name}.{who}")]
print(f"{'job':22} {'ratio min':>9} {'median':>7}  {'xpspipe s (sys)':>34}  {'mutool s (sys)':>34}")
rss = {}
for name in jobs:
    ours, peer = runs(name, "ours"), runs(name, "peer")
    ratios = [o[0] / p[0] for o, p in zip(ours, peer)]
    fmt = lambda rs: " ".join(f"{r[0]:.2f}({r[2]:.2f})" for r in rs)
    print(f"{name:22} {min(ratios):9.2f} {statistics.median(ratios):7.2f}  {fmt(ours):>34}  {fmt(peer):>34}")
    rss[name] = max(r[3] for r in ours)
    if before:
        earlier = runs(name, "before")
        ratios = [b[0] / p[0] for b, p in zip(earlier, peer)]
        print(f"{'  before':22} {min(ratios):9.2f} {statistics.median(ratios):7.2f}  {fmt(earlier):>34}")
print("ratio = xpspipe wall time / mutool wall time of the same repetition; target <= 0.5")
one, hundred = rss["one-page"], rss["hundred-pages"]
print(f"peak RSS xpspipe: 1 page {one / 1024:.0f} MiB, 100 pages {hundred / 1024:.0f} MiB,"
      f" ratio {hundred / one:.2f} (target <= 1.5)")
PY
