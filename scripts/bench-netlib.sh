#!/usr/bin/env bash
# Solves every Netlib LP with the simplex solver alone (bench_solve_lp) and prints one line per
# file, then the total time and the geometric mean of the times (each time taken as at least
# 1 ms, so that trivial files do not pull the mean toward zero). Where the `clp` program is on
# PATH, the same files are solved with it (no presolve, no scaling, dual simplex) in the same run
# and the ratio of the two geometric means is printed.
#   scripts/bench-netlib.sh [build-dir] [netlib-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
netlib=${2:-../shared/netlib}

if [ ! -x "$build/bench/bench_solve_lp" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target bench_solve_lp >/dev/null
fi

results=$(mktemp)
trap 'rm -f "$results"; rm -rf "${scratch:-}"' EXIT
"$build/bench/bench_solve_lp" "$netlib"/*.mps.gz | tee "$results" || true

summary() {
  awk -F'\t' -v label="$1" '{ t = $4 + 0; total += t; if (t < 0.001) t = 0.001; logsum += log(t); n++ }
       END { if (n) printf "%s: %d files, total %.2f s, geometric mean %.4f s\n", label, n, total, exp(logsum / n) }' "$2"
}
summary tarven "$results"
echo "most expensive:"
sort -t$'\t' -k4,4 -g -r "$results" | head -5 | awk -F'\t' '{ printf "  %s %s s (%s iterations)\n", $1, $4, $3 }'

if command -v clp >/dev/null 2>&1; then
  scratch=$(mktemp -d)
  other="$scratch/times"
  for f in "$netlib"/*.mps.gz; do
    name=$(basename "$f")
    gzip -dc "$f" > "$scratch/${name%.gz}"
    start=$(date +%s.%N)
    clp "$scratch/${name%.gz}" -presolve off -scaling off -dualsimplex >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    printf '%s\t-\t-\t%s\n' "$name" "$(echo "$end - $start" | bc -l)" >> "$other"
  done
  summary clp "$other"
  awk -F'\t' 'FNR == NR { t = $4 + 0; if (t < 0.001) t = 0.001; a += log(t); na++; next }
              { t = $4 + 0; if (t < 0.001) t = 0.001; b += log(t); nb++ }
              END { printf "ratio of geometric means (tarven / clp): %.2f\n", exp(a / na) / exp(b / nb) }' "$results" "$other"
else
  echo "clp not installed: no comparison"
fi
