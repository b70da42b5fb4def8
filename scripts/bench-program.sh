#!/usr/bin/env bash
# Runs the program `tarven` with default settings on every LP (*.mps.gz) of a directory and, when
# `clp` is on PATH, `clp FILE -dualsimplex` on the same file in the same run, one after the other.
#   scripts/bench-program.sh [build-dir] [dir]
#     build-dir  holds app/tarven (default build; configured and built when missing)
#     dir        the LPs (default ../shared/netlib; ../shared/large for the larger models)
# clp is only compared against; nothing else needs it (package coinor-clp). Without it (or with
# CLP= in the environment; CLP=/path/to/clp picks another one) the clp columns and ratios are
# left out.
#
# Per file:
#   time      wall-clock seconds of the whole process (reading, presolve, solve and output alike;
#             processor seconds with CLOCK=cpu, below)
#   iters     iterations: tarven's "Iterations" line, clp's last "- N iterations"
#   ms/it     time per iteration (time / iters; "-" for a file solved without iterations)
#   read      reading alone, as each program reports it: "Reading took" of `tarven -i0 FILE`
#             (iteration limit 0; in steps of 0.01 s) and "Model was imported ... in" of
#             `clp FILE -maxIt 0` (which only reads); each the least of READ_RUNS runs (default
#             5, the two programs taking turns), since a shared machine only ever adds time and
#             one run in steps of 0.01 s says little about a file read in a few tenths
#   ratio     tarven / clp of the time, of the time per iteration and of the reading time
# With SOLVE_RUNS=N (default 1) each program solves each file N times, the two taking turns, and
# the least time counts: on a busy machine the ratios of one run move by a third.
# With CLOCK=cpu the solve times are the processor time of each process (user and system seconds,
# as bash's `time` reports them) instead of wall-clock time: a process that waits for a busy
# processor is then not charged for the wait. Both programs run in one thread, so the two
# measures agree on an idle machine. The reading times are each program's own report either way.
# With CPU=N both programs run on processor N only (taskset): where the processors of a shared
# host run at different speeds (on one such host, the same solve took twice as long on some
# processors as on others), the two programs then meet the same one, instead of each the one the
# scheduler gives it.
# Summary: total and geometric-mean time (each time taken as at least 1 ms, so that trivial files
# do not pull the mean toward zero) with their ratios, total iterations, time per iteration over
# all files (total time / total iterations) and the per-file ratios of the files where clp needs
# at least 0.05 s (geometric mean and largest), total reading time; then, for the ten files with the worst time ratio, whether the iteration count or
# the time per iteration makes the difference. The machine may be shared: compare ratios from one
# run, not times from different runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
dir=${2:-../shared/netlib}

if [ ! -x "$build/app/tarven" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target tarven >/dev/null
fi
tarven="$build/app/tarven"

clp=${CLP-clp}
have_clp=0
[ -n "$clp" ] && command -v "$clp" >/dev/null 2>&1 && have_clp=1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
results="$scratch/results.tsv"
: >"$results"

clock=${CLOCK:-wall}
case "$clock" in
  wall | cpu) ;;
  *)
    echo "bench-program.sh: CLOCK must be wall or cpu, not '$clock'" >&2
    exit 2
    ;;
esac

# With CPU=N every run of both programs goes to processor N (taskset, from util-linux).
pin=()
if [ -n "${CPU:-}" ]; then
  if ! command -v taskset >/dev/null 2>&1; then
    echo "bench-program.sh: CPU needs taskset (package util-linux)" >&2
    exit 2
  fi
  if ! [[ "$CPU" =~ ^[0-9]+$ ]] || ! taskset -c "$CPU" true >/dev/null 2>&1; then
    echo "bench-program.sh: CPU must be the number of a processor this process may use, not '$CPU'" >&2
    exit 2
  fi
  pin=(taskset -c "$CPU")
fi

# Seconds that the command takes (wall-clock, or processor time with CLOCK=cpu), with its output
# in $scratch/out.
time_run() {
  if [ "$clock" = cpu ]; then
    local TIMEFORMAT='%3U %3S'
    { time "${pin[@]}" "$@" >"$scratch/out" 2>&1; } 2>"$scratch/time" || true
    # The last line: a crash report of the shell would stand before it.
    tail -n 1 "$scratch/time" | awk '{ printf "%.4f", $1 + $2 }'
    return
  fi
  local start end
  start=$(date +%s%N)
  "${pin[@]}" "$@" >"$scratch/out" 2>&1 || true
  end=$(date +%s%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", (e - s) / 1e9 }'
}

read_runs=${READ_RUNS:-5}
solve_runs=${SOLVE_RUNS:-1}

# The least of two readings; "-" when neither is known.
min_of() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    if (a == "-") { print b; exit } if (b == "-") { print a; exit }
    print (b + 0 < a + 0 ? b : a) }'
}

# Reading seconds of one run of the command, from the line the sed expression picks out of its
# output; "-" when the line is missing.
reading_of() {
  local pattern=$1 value
  shift
  time_run "$@" >/dev/null
  value=$(sed -n "$pattern" "$scratch/out" | head -1)
  echo "${value:--}"
}

# Milliseconds per iteration, "-" without iterations.
per_iter() {
  awk -v t="$1" -v i="$2" 'BEGIN { if (i > 0) printf "%.3f", 1000 * t / i; else printf "-" }'
}

# a / b with both taken as at least 1 ms; "-" when either is "-".
ratio_of() {
  awk -v a="$1" -v b="$2" 'BEGIN {
    if (a == "-" || b == "-") { printf "-"; exit }
    if (a < 0.001) a = 0.001; if (b < 0.001) b = 0.001; printf "%.2f", a / b }'
}

printf "%-10s %9s %8s %-11s %8s %6s" file tarven_s iters status ms/it read_s
[ $have_clp = 1 ] && printf " | %9s %8s %8s %6s | %6s %6s %6s" clp_s iters ms/it read_s time it_t read
printf "\n"

for file in "$dir"/*.mps.gz; do
  name=$(basename "$file" .mps.gz)
  # The solves of both programs in turns, each time the least of its runs.
  t_time=-
  c_time=-
  for ((run = 0; run < solve_runs; run++)); do
    t_time=$(min_of "$t_time" "$(time_run "$tarven" "$file")")
    t_iters=$(sed -n 's/^Iterations          : \([0-9]*\).*/\1/p' "$scratch/out" | head -1)
    t_status=$(sed -n 's/^Tarven status       : .*\[\(.*\)\]$/\1/p' "$scratch/out" | head -1)
    if [ $have_clp = 1 ]; then
      c_time=$(min_of "$c_time" "$(time_run "$clp" "$file" -dualsimplex)")
      c_iters=$(sed -n 's/.* - \([0-9]*\) iterations.*/\1/p' "$scratch/out" | tail -1)
    fi
  done
  t_iters=${t_iters:-0}
  t_status=${t_status:-none}
  # Reading runs of both programs in turns, so that a busy spell of the machine meets both.
  t_read=-
  c_read=-
  for ((run = 0; run < read_runs; run++)); do
    t_read=$(min_of "$t_read" "$(reading_of 's/^Reading took \([0-9.]*\) seconds.*/\1/p' "$tarven" -i0 "$file")")
    if [ $have_clp = 1 ]; then
      c_read=$(min_of "$c_read" "$(reading_of 's/^Model was imported from .* in \([0-9.]*\) seconds.*/\1/p' \
        "$clp" "$file" -maxIt 0)")
    fi
  done
  [ "$t_read" = - ] && t_read=0
  [ "$c_read" = - ] && c_read=0
  t_pi=$(per_iter "$t_time" "$t_iters")
  printf "%-10s %9s %8s %-11s %8s %6s" "$name" "$t_time" "$t_iters" "$t_status" "$t_pi" "$t_read"
  if [ $have_clp = 1 ]; then
    c_iters=${c_iters:-0}
    c_pi=$(per_iter "$c_time" "$c_iters")
    ratio=$(ratio_of "$t_time" "$c_time")
    pi_ratio=$(ratio_of "$t_pi" "$c_pi")
    read_ratio=$(ratio_of "$t_read" "$c_read")
    printf " | %9s %8s %8s %6.3f | %6s %6s %6s" "$c_time" "$c_iters" "$c_pi" "$c_read" "$ratio" "$pi_ratio" "$read_ratio"
    printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n" "$name" "$t_time" "$t_iters" "$t_read" \
      "$c_time" "$c_iters" "$c_read" "$ratio" "$pi_ratio" >>"$results"
  else
    printf "%s\t%s\t%s\t%s\n" "$name" "$t_time" "$t_iters" "$t_read" >>"$results"
  fi
  printf "\n"
done

echo
awk -F'\t' -v clp=$have_clp '
  function floor1ms(t) { return t < 0.001 ? 0.001 : t }
  {
    n++; lt += log(floor1ms($2)); tt += $2; ti += $3; tr += $4
    if (clp) {
      lc += log(floor1ms($5)); tc += $5; ci += $6; cr += $7
      # Per-iteration ratios where the peer needs at least 0.05 s: below that, start-up and
      # reading outweigh the iterations.
      if ($9 != "-" && $5 >= 0.05) {
        np++; lp += log($9)
        if ($9 + 0 > worst) { worst = $9 + 0; worstName = $1 }
      }
    }
  }
  END {
    if (!n) exit
    printf "files: %d\n", n
    printf "time        tarven total %9.2f s   geometric mean %8.4f s\n", tt, exp(lt / n)
    if (clp) {
      printf "            clp    total %9.2f s   geometric mean %8.4f s\n", tc, exp(lc / n)
      printf "            ratio  total %9.2f     geometric mean %8.2f\n", tt / floor1ms(tc), exp(lt / n) / exp(lc / n)
    }
    printf "iterations  tarven total %9d\n", ti
    if (clp)
      printf "            clp    total %9d     ratio %.2f\n", ci, (ci > 0 ? ti / ci : 0)
    printf "ms/iter     tarven %9.3f           (total time / total iterations)\n", (ti > 0 ? 1000 * tt / ti : 0)
    if (clp) {
      printf "            clp    %9.3f\n", (ci > 0 ? 1000 * tc / ci : 0)
      if (ti > 0 && ci > 0)
        printf "            ratio  %9.2f\n", (tt / ti) / (tc / ci)
      if (np)
        printf "            per-file ratios where clp needs >= 0.05 s: %d files, geometric mean %.2f, largest %.2f (%s)\n", np, exp(lp / np), worst, worstName
    }
    printf "reading     tarven total %9.2f s\n", tr
    if (clp)
      printf "            clp    total %9.2f s   ratio %.2f\n", cr, tr / floor1ms(cr)
  }' "$results"

if [ $have_clp = 1 ]; then
  echo
  echo "ten worst time ratios: iteration ratio and time-per-iteration ratio (their product is the time ratio)"
  printf "%-10s %8s %10s %10s %10s %10s\n" file ratio iters_t/c periter_t periter_c periter_t/c
  sort -t$'\t' -k8,8 -g -r "$results" | head -10 | awk -F'\t' '{
      ti = $3 > 0 ? $3 : 1; ci = $6 > 0 ? $6 : 1
      tt = $2 < 0.001 ? 0.001 : $2; ct = $5 < 0.001 ? 0.001 : $5
      printf "%-10s %8s %10.2f %9.3fms %9.3fms %10.2f\n", $1, $8, ti / ci, 1000 * tt / ti, 1000 * ct / ci, (tt / ti) / (ct / ci) }'
fi
