#!/usr/bin/env bash
# Runs the program `tarven` (default presolve and scaling) with every pricer x
# ratio tester x algorithm x representation (96 combinations) on every shared
# Netlib and infeasible LP, several runs at once, and prints one line per file
# and combination: verdict, file, options, exit code, retries announced,
# iterations, seconds, status, objective. Then a summary. Not part of CI.
#   scripts/strategy-sweep-program.sh [build-dir] [seconds-per-run] [jobs]
# Verdicts: ok (right status; Netlib files of at most 1,000 rows also at the
# reference objective within 1e-6 relative), objmiss (right status, objective
# off the reference, larger files only), time (the -t limit ended the run),
# borderline (cplex2 optimal and feasible in the original problem under -c:
# it is infeasible by less than 1e-9, so at the default tolerance both answers
# are right), wrong (anything else).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
limit=${2:-120}
jobs=${3:-4}
shared=../shared
tarven="$build/app/tarven"
[ -x "$tarven" ] || { echo "build the target tarven in $build first" >&2; exit 2; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT

files=$( (tail -n +2 "$shared/netlib/optimal-values.tsv" | awk -F'\t' -v d="$shared/netlib" '{print d "/" $1 ".mps.gz " $5 " " $2}'
          for f in "$shared"/infeasible/*.mps.gz; do echo "$f infeasible 0"; done) )

for p in 0 1 2 3 4 5; do for r in 0 1 2 3; do for a in 0 1; do for R in 1 2; do
  echo "$files" | sed "s/\$/ -t$limit -p$p -r$r --int:algorithm=$a --int:representation=$R/"
done; done; done; done | xargs -P "$jobs" -L 1 sh -c '
  file=$0; ref=$1; rows=$2; shift 2
  start=$(date +%s.%N)
  text=$(timeout $((3 * '"$limit"' + 60)) '"$tarven"' -c "$@" "$file" 2>&1); rc=$?
  seconds=$(echo "$(date +%s.%N) $start" | awk "{printf \"%.2f\", \$1 - \$2}")
  status=$(echo "$text" | sed -n "s/^Tarven status *: //p")
  value=$(echo "$text" | sed -n "s/^Objective value *: //p")
  iters=$(echo "$text" | sed -n "s/^Iterations *: //p")
  retries=$(echo "$text" | grep -c "Numerical troubles:")
  name=$(basename "$file" .mps.gz)
  verdict=wrong
  case "$status" in
    *"[infeasible]"*) [ "$ref" = infeasible ] && verdict=ok ;;
    *"[optimal]"*)
      if [ "$ref" = infeasible ]; then
        [ "$name" = cplex2 ] && echo "$text" | grep -q "Primal solution feasible in original problem" && verdict=borderline
      elif awk -v v="$value" -v r="$ref" "BEGIN { d = v - r; if (d < 0) d = -d; a = r < 0 ? -r : r; exit !(d <= 1e-6 * (a > 1 ? a : 1)) }"; then
        verdict=ok
      elif [ "$rows" -gt 1000 ]; then
        verdict=objmiss
      fi ;;
    *"time limit"*) verdict=time ;;
  esac
  echo "$verdict $name $* rc=$rc retries=$retries iterations=$iters seconds=$seconds $status $value"' | tee "$out"

echo "== verdicts"
awk '{ n[$1]++ } END { for (v in n) printf "  %-10s %d\n", v, n[v] }' "$out" | sort
echo "== wrong"
awk '$1 == "wrong" { print "  " $0 }' "$out"
echo "== runs with a retry that ended right"
awk '$1 != "wrong" { for (i = 1; i <= NF; i++) if ($i ~ /^retries=/ && $i != "retries=0") n++ } END { printf "  %d\n", n + 0 }' "$out"
echo "== seconds per ratio tester"
awk '{ for (i = 1; i <= NF; i++) { if ($i ~ /^-r/) r = $i; if ($i ~ /^seconds=/) { split($i, s, "="); t[r] += s[2] } } }
     END { for (r in t) printf "  %s %.0f\n", r, t[r] }' "$out" | sort
