#!/usr/bin/env bash
# Runs two builds of `tarven` side by side on the same LPs and flags where their results differ.
#   scripts/compare-builds.sh [-- OPTIONS...] BASE_BIN NEW_BIN [FILES...]
# Without FILES every ../shared/netlib/*.mps.gz is run. OPTIONS (after a leading "--" up to a
# second "--", e.g. `-- -r3 -p4 --`) are passed to both binaries. For each file both runs follow
# each other, so a load change on the shared machine hits both alike. Printed per file: status,
# objective value, iterations and processor seconds of each build, the time ratio new/base, and
# a flag column:
#   STATUS  the statuses differ
#   OBJ     the objective values differ by more than 1e-9 relative
#   ITERS   the iteration counts differ
#   path    results agree, but the violations printed by -q differ in some digit: the
#           floating-point path changed (informational)
# With REPEAT=k in the environment each file is run k times by each build in turn and the
# smallest time of each is printed.
# The exit status is 1 when any STATUS, OBJ or ITERS flag was raised.
set -uo pipefail

options=()
if [ "${1:-}" = "--" ]; then
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
fi
if [ $# -lt 2 ]; then
  echo "usage: $0 [-- OPTIONS... --] BASE_BIN NEW_BIN [FILES...]" >&2
  exit 2
fi
base=$1
new=$2
shift 2
for bin in "$base" "$new"; do
  if [ ! -x "$bin" ]; then
    echo "$0: $bin is not an executable" >&2
    exit 2
  fi
done
if [ $# -eq 0 ]; then
  set -- "$(dirname "$0")"/../../shared/netlib/*.mps.gz
fi

repeat=${REPEAT:-1}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# run BIN FILE OUT: runs BIN with the options and -q on FILE into OUT, prints its processor
# seconds (user + system): on a shared, loaded machine they vary far less than wall-clock time.
run() {
  local TIMEFORMAT='%3U %3S'
  { time "$1" "${options[@]}" -q "$2" >"$3" 2>&1; } 2>"$3.time"
  awk '{ printf "%.3f", $1 + $2 }' "$3.time"
}
field() { # field FILE PATTERN: the text after the first line matching "PATTERN : "
  sed -n "s/^$2 *: \(.*\)$/\1/p" "$1" | head -1
}
status_of() { sed -n 's/^Tarven status *: .*\[\(.*\)\]$/\1/p' "$1" | head -1; }
fingerprint() { grep -E '^  (Max/sum|Value )' "$1" | md5sum | cut -c1-8; }

printf "%-10s %-11s %-11s %16s %16s %7s %7s %8s %8s %6s  %s\n" file status_base status_new \
  obj_base obj_new it_base it_new s_base s_new ratio flags
bad=0
sum_base=0
sum_new=0
for file in "$@"; do
  name=$(basename "$file")
  name=${name%.gz}
  name=${name%.mps}
  name=${name%.lp}
  tb=""
  tn=""
  for ((round = 0; round < repeat; ++round)); do
    tb=$(awk -v a="$(run "$base" "$file" "$scratch/base")" -v b="${tb:-1e30}" 'BEGIN { print (a < b ? a : b) }')
    tn=$(awk -v a="$(run "$new" "$file" "$scratch/new")" -v b="${tn:-1e30}" 'BEGIN { print (a < b ? a : b) }')
  done
  sb=$(status_of "$scratch/base")
  sn=$(status_of "$scratch/new")
  ob=$(field "$scratch/base" "Objective value")
  on=$(field "$scratch/new" "Objective value")
  ib=$(field "$scratch/base" "Iterations")
  in=$(field "$scratch/new" "Iterations")
  flags=""
  [ "$sb" != "$sn" ] && flags="$flags STATUS"
  if ! awk -v a="${ob:-nan}" -v b="${on:-nan}" 'BEGIN {
         if (a == b) exit 0
         d = a - b; if (d < 0) d = -d
         m = a < 0 ? -a : a; if (b < 0 && -b > m) m = -b; if (b > m) m = b
         exit (d <= 1e-9 * (m > 1 ? m : 1)) ? 0 : 1 }'; then
    flags="$flags OBJ"
  fi
  [ "$ib" != "$in" ] && flags="$flags ITERS"
  [ -n "$flags" ] && bad=1
  if [ -z "$flags" ] && [ "$(fingerprint "$scratch/base")" != "$(fingerprint "$scratch/new")" ]; then
    flags=" path"
  fi
  ratio=$(awk -v a="$tb" -v b="$tn" 'BEGIN { if (a < 0.001) a = 0.001; if (b < 0.001) b = 0.001; printf "%.3f", b / a }')
  sum_base=$(awk -v s="$sum_base" -v t="$tb" 'BEGIN { print s + t }')
  sum_new=$(awk -v s="$sum_new" -v t="$tn" 'BEGIN { print s + t }')
  printf "%-10s %-11s %-11s %16s %16s %7s %7s %8s %8s %6s %s\n" "$name" "${sb:-none}" "${sn:-none}" \
    "${ob:--}" "${on:--}" "${ib:--}" "${in:--}" "$tb" "$tn" "$ratio" "$flags"
done
awk -v a="$sum_base" -v b="$sum_new" 'BEGIN {
  printf "total seconds: base %.2f, new %.2f, ratio new/base %.3f\n", a, b, (a > 0 ? b / a : 0) }'
[ $bad = 0 ] && echo "no differences in status, objective or iterations" ||
  echo "DIFFERENCES FLAGGED"
exit $bad
