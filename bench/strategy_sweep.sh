#!/usr/bin/env bash
# Runs bench_strategy_sweep for every pricer x ratio tester x algorithm x
# representation (96 combinations) over the shared Netlib and infeasible LPs,
# several files at once, and prints one line per file and combination, then
# the wrong statuses, the runs that ended without a final status and the
# total seconds of each ratio tester. Not part of CI.
#   bench/strategy_sweep.sh [build-dir] [seconds-per-run] [jobs] [sweep options...]
# The sweep options (-p, -r, -a, -R) narrow the combinations; default all.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
limit=${2:-60}
jobs=${3:-4}
shift 3 2>/dev/null || shift $#
options=("$@")
[ ${#options[@]} -eq 0 ] && options=(-p all -r all -a all -R all)
shared=../shared
program="$build/bench/bench_strategy_sweep"
[ -x "$program" ] || { echo "build the target bench_strategy_sweep in $build first" >&2; exit 2; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
ls "$shared"/netlib/*.mps.gz "$shared"/infeasible/*.mps.gz \
  | xargs -P "$jobs" -I{} "$program" -t "$limit" "${options[@]}" {} 2>/dev/null | tee "$out"

echo "== wrong or missing statuses"
awk -F'\t' -v tsv="$shared/netlib/optimal-values.tsv" '
  BEGIN { while ((getline line < tsv) > 0) { split(line, f, /[ \t]+/); ref[f[1] ".mps.gz"] = f[5] } }
  {
    infeasible = !($1 in ref)
    ok = 0
    if (infeasible) ok = ($6 == "INFEASIBLE")
    else if ($6 == "OPTIMAL") { d = $9 - ref[$1]; if (d < 0) d = -d; a = ref[$1]; if (a < 0) a = -a
                                ok = (d <= 1e-6 * (1 + a)) }
    if ($6 == "ABORT_TIME") ok = 1
    if (!ok) printf "  %s %s %s %s %s: %s %s\n", $1, $2, $3, $4, $5, $6, (($6 == "OPTIMAL" && !infeasible) ? $9 " (ref " ref[$1] ")" : ($6 == "OPTIMAL" ? $9 " (infeasible LP)" : ""))
  }' "$out"
echo "== time limit reached"
awk -F'\t' '$6 == "ABORT_TIME" { printf "  %s %s %s %s %s\n", $1, $2, $3, $4, $5 }' "$out"
echo "== seconds per ratio tester"
awk -F'\t' '{ t[$3] += $8 } END { for (k in t) printf "  %s %.1f\n", k, t[k] }' "$out"
