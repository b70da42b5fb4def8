#!/usr/bin/env bash
# Exact solve of every shared Netlib LP and every shared infeasible LP with
# the program, and a verdict per file.
#
#   scripts/exact-sweep.sh <tarven-executable> [readmode] [jobs] [timeout-seconds] [shared-folder]
#
# Each file is solved with --readmode=<readmode> (default 0: the LP is read
# in double precision and the exact solve works on its binary fractions)
# --solvemode=2 -f1e-50 -o1e-50. A Netlib file is right when it ends
# [optimal] with an objective within 1e-9 (relative, at least absolute) of
# the reference value in netlib/optimal-values.tsv; an infeasible file when
# it ends [infeasible]. Read as doubles (readmode 0), sierra, pilotnov and
# scorpion are infeasible LPs (the binary fractions of their decimal data
# admit no point; the slow tests check the exact proofs), so there they are
# right when they end [infeasible]. Prints one tab-separated line per file (kind, name,
# status, objective, relative error, refinements, simplex iterations,
# seconds, verdict), the
# number of wrong files, and exits 1 when any file is wrong.
set -u
exe=${1:?usage: exact-sweep.sh <tarven> [readmode] [jobs] [timeout] [shared]}
readmode=${2:-0}
jobs=${3:-4}
limit=${4:-900}
shared=${5:-$(cd "$(dirname "$0")/../../shared" && pwd)}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

run_one() {
   local file=$1 kind=$2 name log t0 t1
   name=$(basename "$file" .mps.gz)
   log="$out/$name.$kind.log"
   t0=$(date +%s.%N)
   timeout "$limit" "$exe" --readmode="$readmode" --solvemode=2 -f1e-50 -o1e-50 -q "$file" > "$log" 2>&1
   t1=$(date +%s.%N)
   local status objective refs reference relative="-" verdict=wrong
   status=$(grep -m1 "Tarven status" "$log" | sed 's/.*\[\(.*\)\].*/\1/')
   [ -z "$status" ] && status="no-status"
   objective=$(grep -m1 "^  Objective value" "$log" | sed 's/.*: *//')
   [ -z "$objective" ] && objective=$(grep -m1 "^Objective value" "$log" | sed 's/.*: *//')
   refs=$(grep -m1 "^Refinements" "$log" | sed 's/.*: *//')
   [ -z "$refs" ] && refs="-"
   local iterations
   iterations=$(grep -m1 "^Iterations" "$log" | sed 's/.*: *//')
   [ -z "$iterations" ] && iterations="-"
   local infeasibleAsDoubles=no
   if [ "$readmode" = 0 ] && { [ "$name" = sierra ] || [ "$name" = pilotnov ] || [ "$name" = scorpion ]; }; then
      infeasibleAsDoubles=yes
   fi
   if [ "$kind" = netlib ] && [ "$infeasibleAsDoubles" = yes ]; then
      [ "$status" = infeasible ] && verdict=right
   elif [ "$kind" = netlib ]; then
      reference=$(awk -F'\t' -v n="$name" '$1 == n { print $5 }' "$shared/netlib/optimal-values.tsv")
      if [ -n "$reference" ] && [ -n "$objective" ]; then
         relative=$(awk -v a="$objective" -v b="$reference" 'BEGIN {
            d = a - b; if(d < 0) d = -d; m = b < 0 ? -b : b; if(m < 1) m = 1; printf "%.1e", d / m }')
         if [ "$status" = optimal ] && awk -v r="$relative" 'BEGIN { exit !(r <= 1e-9) }'; then
            verdict=right
         fi
      fi
   elif [ "$status" = infeasible ]; then
      verdict=right
   fi
   printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%.1f\t%s\n" "$kind" "$name" "$status" "${objective:--}" \
      "$relative" "$refs" "$iterations" "$(echo "$t1 - $t0" | bc -l)" "$verdict"
}
export -f run_one
export exe out shared readmode limit

{
   for f in "$shared"/netlib/*.mps.gz; do echo "$f netlib"; done
   for f in "$shared"/infeasible/*.mps.gz; do echo "$f infeasible"; done
} | xargs -P "$jobs" -L 1 bash -c 'run_one $0 $1' | sort > "$out/table"

printf "kind\tname\tstatus\tobjective\trel_error\trefinements\titerations\tseconds\tverdict\n"
cat "$out/table"
wrong=$(awk -F'\t' '$9 != "right"' "$out/table" | wc -l)
total=$(wc -l < "$out/table")
echo "wrong: $wrong of $total (readmode $readmode, -f1e-50 -o1e-50)"
[ "$wrong" -eq 0 ]
