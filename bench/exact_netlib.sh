#!/usr/bin/env bash
# Exact solve of every Netlib LP and every infeasible LP, beside the
# floating-point solve of the same file, with the program `tarven`.
#
#   bench/exact_netlib.sh <tarven-executable> [shared-folder] [jobs] [glpsol]
#
# For each file: the status line of the exact solve, the two exact violations
# of the final check, the objective against the reference value, the
# refinement rounds, the solve times (exact and floating point) and their
# ratio. With a fourth argument (a glpsol executable) each file is also
# solved by it with --exact (60 s limit) for comparison. Ends with the
# geometric means of the ratios.
set -u
exe=${1:?usage: exact_netlib.sh <tarven> [shared] [jobs] [glpsol]}
shared=${2:-$(dirname "$0")/../../shared}
jobs=${3:-4}
glpsol=${4:-}
out=$(mktemp -d)

run_one() {
   local file=$1 kind=$2 name
   name=$(basename "$file" .mps.gz)
   local exact="$out/$name.exact" real="$out/$name.real"
   local t0 t1 t2
   t0=$(date +%s.%N)
   timeout 600 "$exe" --readmode=1 --solvemode=2 -f1e-50 -o1e-50 -c -q "$file" > "$exact" 2>&1
   t1=$(date +%s.%N)
   timeout 600 "$exe" --solvemode=0 "$file" > "$real" 2>&1
   t2=$(date +%s.%N)
   local glp="-"
   if [ -n "$glpsol" ]; then
      local g0 g1
      local plain="$out/$name.mps"
      zcat "$file" > "$plain"
      g0=$(date +%s.%N)
      if timeout 60 "$glpsol" --exact --mps "$plain" > "$out/$name.glp" 2>&1; then
         g1=$(date +%s.%N)
         glp=$(echo "$g1 - $g0" | bc -l)
      fi
      rm -f "$plain"
   fi
   local status refs primal dual objective solve realsolve
   status=$(grep -m1 "Tarven status" "$exact" | sed 's/.*: //')
   refs=$(grep -m1 "^Refinements" "$exact" | sed 's/.*: *//')
   primal=$(grep -c "Primal solution feasible" "$exact")
   dual=$(grep -c "Dual solution feasible" "$exact")
   objective=$(grep -m1 "^  Objective value" "$exact" | sed 's/.*: *//')
   local reference="-" farkas
   reference=$(awk -F'\t' -v n="$name" '$1 == n { print $5 }' "$shared/netlib/optimal-values.tsv")
   [ -z "$reference" ] && reference="-"
   farkas=$(grep -c "Primal infeasible.  Dual Farkas ray available." "$exact")
   solve=$(grep -m1 "^  Solving" "$exact" | sed 's/.*: *//')
   realsolve=$(grep -m1 "Solving time" "$real" | sed 's/.*: *//')
   local relative="-"
   if [ "$reference" != "-" ] && [ -n "$objective" ]; then
      relative=$(awk -v a="$objective" -v b="$reference" 'BEGIN {
         d = a - b; if(d < 0) d = -d; m = b < 0 ? -b : b; if(m < 1) m = 1; printf "%.1e", d / m }')
   fi
   printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n" "$kind" "$name" "$status" \
      "$primal$dual$farkas" "$objective" "$relative" "$refs" "$(echo "$t1 - $t0" | bc -l)" \
      "$(echo "$t2 - $t1" | bc -l)" "$glp" "$solve/$realsolve"
}
export -f run_one
export exe out glpsol shared

{
   for f in "$shared"/netlib/*.mps.gz; do echo "$f netlib"; done
   for f in "$shared"/infeasible/*.mps.gz; do echo "$f infeasible"; done
} | xargs -P "$jobs" -L 1 bash -c 'run_one $0 $1' | sort > "$out/table"

# checks: primal-feasible line, dual-feasible line, Farkas message (1 = present)
printf "kind\tname\tstatus\tchecks\tobjective\trel_error\trefinements\texact_s\treal_s\tglpsol_s\tsolve_times\n"
cat "$out/table"
awk -F'\t' '
   $8 > 0 && $9 > 0 { n++; s += log($8 / $9) }
   $10 != "-" && $10 > 0 && $8 > 0 { g++; t += log($10 / $8) }
   END {
      if(n) printf "geometric mean exact/floating-point (wall, whole run): %.3f over %d files\n", exp(s / n), n
      if(g) printf "geometric mean glpsol --exact / tarven exact: %.1f over %d files\n", exp(t / g), g
   }' "$out/table"
rm -rf "$out"
