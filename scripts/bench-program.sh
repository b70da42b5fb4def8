#!/usr/bin/env bash
# Runs the program `tarven` with default settings on every Netlib LP and, when `clp` is on PATH,
# `clp FILE -dualsimplex` on the same file in the same run. Whole processes are timed (reading,
# presolve, solve and output alike). Prints one line per file, the geometric means of the times
# (each time taken as at least 1 ms, so that trivial files do not pull the mean toward zero), their
# ratio, and for the ten files with the worst ratio whether the iteration count or the time per
# iteration makes the difference.
#   scripts/bench-program.sh [build-dir] [netlib-dir]
# clp is only compared against; nothing else needs it (package coinor-clp).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
netlib=${2:-../shared/netlib}

if [ ! -x "$build/app/tarven" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target tarven >/dev/null
fi
tarven="$build/app/tarven"

have_clp=0
command -v clp >/dev/null 2>&1 && have_clp=1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
results="$scratch/results.tsv"
: >"$results"

# Seconds of wall-clock time that the command takes, with its output in $scratch/out.
time_run() {
  local start end
  start=$(date +%s%N)
  "$@" >"$scratch/out" 2>&1 || true
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }'
}

printf "%-10s %10s %8s %-10s" file tarven_s iters status
[ $have_clp = 1 ] && printf " %10s %8s %8s" clp_s iters ratio
printf "\n"

for file in "$netlib"/*.mps.gz; do
  name=$(basename "$file" .mps.gz)
  t_time=$(time_run "$tarven" "$file")
  t_iters=$(sed -n 's/^Iterations          : \([0-9]*\).*/\1/p' "$scratch/out" | head -1)
  t_status=$(sed -n 's/^Tarven status       : .*\[\(.*\)\]$/\1/p' "$scratch/out" | head -1)
  t_iters=${t_iters:-0}
  t_status=${t_status:-none}
  if [ $have_clp = 1 ]; then
    c_time=$(time_run clp "$file" -dualsimplex)
    c_iters=$(sed -n 's/.* - \([0-9]*\) iterations.*/\1/p' "$scratch/out" | tail -1)
    c_iters=${c_iters:-0}
    ratio=$(awk -v a="$t_time" -v b="$c_time" 'BEGIN { if (a < 0.001) a = 0.001; if (b < 0.001) b = 0.001; printf "%.2f", a / b }')
    printf "%-10s %10s %8s %-10s %10s %8s %8s\n" "$name" "$t_time" "$t_iters" "$t_status" "$c_time" "$c_iters" "$ratio"
    printf "%s\t%s\t%s\t%s\t%s\t%s\n" "$name" "$t_time" "$t_iters" "$c_time" "$c_iters" "$ratio" >>"$results"
  else
    printf "%-10s %10s %8s %-10s\n" "$name" "$t_time" "$t_iters" "$t_status"
    printf "%s\t%s\t%s\n" "$name" "$t_time" "$t_iters" >>"$results"
  fi
done

echo
awk -F'\t' -v clp=$have_clp '
  function floor1ms(t) { return t < 0.001 ? 0.001 : t }
  { n++; lt += log(floor1ms($2)); tt += $2; if (clp) { lc += log(floor1ms($4)); tc += $4 } }
  END {
    if (!n) exit
    printf "tarven: %d files, total %.2f s, geometric mean %.4f s\n", n, tt, exp(lt / n)
    if (clp) {
      printf "clp:    %d files, total %.2f s, geometric mean %.4f s\n", n, tc, exp(lc / n)
      printf "ratio of geometric means tarven/clp: %.2f\n", exp(lt / n) / exp(lc / n)
    }
  }' "$results"

if [ $have_clp = 1 ]; then
  echo
  echo "ten worst ratios: iteration ratio and time-per-iteration ratio (their product is the time ratio)"
  printf "%-10s %8s %10s %10s %10s %10s\n" file ratio iters_t/c periter_t periter_c periter_t/c
  sort -t$'\t' -k6,6 -g -r "$results" | head -10 | awk -F'\t' '{
      ti = $3 > 0 ? $3 : 1; ci = $5 > 0 ? $5 : 1
      tt = $2 < 0.001 ? 0.001 : $2; ct = $4 < 0.001 ? 0.001 : $4
      printf "%-10s %8s %10.2f %9.2fms %9.2fms %10.2f\n", $1, $6, ti / ci, 1000 * tt / ti, 1000 * ct / ci, (tt / ti) / (ct / ci) }'
fi
