#!/usr/bin/env bash
# Runs two builds of the program on the same LP files and compares, file by file, the status, the
# objective value (as printed), the iteration count and the exit code. Prints one line per file
# with both results, marks every file where they differ, and ends with a summary. Exits 1 when
# any file differs, 2 on a usage error, 0 when all agree. Meant for changes that must not alter
# behaviour: run the build before the change against the build after it.
#
#   scripts/compare-builds.sh [-j JOBS] [-t SECONDS] [-d DIR]... [-a] [-q] BASE_BIN NEW_BIN [options]
#
#   -j JOBS     files solved at once (default: half the processors, at least 1)
#   -t SECONDS  time limit of each run, enforced from outside (default 600; 0: none); a run
#               stopped by it shows the status "timeout"
#   -d DIR      a folder of LP files (*.mps, *.lp, plain or .gz) to compare on; may be given
#               several times (default: ../shared/netlib and ../shared/infeasible of the repo)
#   -a          compare the whole output too, with the time figures masked; the first
#               differing lines of each such file are shown after the table
#   -q          print only the differing files and the summary
#
# Everything after NEW_BIN is passed to both programs before the file name, e.g.
#   scripts/compare-builds.sh -j 6 /tmp/base/build/app/tarven build/app/tarven -s0 -g0
set -euo pipefail

usage() {
  sed -n '8,17p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

repo=$(cd "$(dirname "$0")/.." && pwd)
procs=$(nproc 2>/dev/null || echo 2)
jobs=$(((procs + 1) / 2))
limit=600
quiet=0
whole=0
dirs=()
while getopts ":j:t:d:aqh" opt; do
  case $opt in
    j) jobs=$OPTARG ;;
    t) limit=$OPTARG ;;
    d) dirs+=("$OPTARG") ;;
    a) whole=1 ;;
    q) quiet=1 ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 2 ] || usage
case $jobs in '' | *[!0-9]* | 0) echo "compare-builds: -j takes a whole number from 1 up" >&2; exit 2 ;; esac
case $limit in '' | *[!0-9]*) echo "compare-builds: -t takes a whole number of seconds" >&2; exit 2 ;; esac
base_bin=$1
new_bin=$2
shift 2
for bin in "$base_bin" "$new_bin"; do
  if [ ! -x "$bin" ] || [ -d "$bin" ]; then
    echo "compare-builds: not an executable program: $bin" >&2
    exit 2
  fi
done
[ ${#dirs[@]} -gt 0 ] || dirs=("$repo/../shared/netlib" "$repo/../shared/infeasible")

files=()
for dir in "${dirs[@]}"; do
  if [ ! -d "$dir" ]; then
    echo "compare-builds: no such folder: $dir" >&2
    exit 2
  fi
  while IFS= read -r f; do files+=("$f"); done < <(
    find "$dir" -maxdepth 1 -type f \( -name '*.mps' -o -name '*.mps.gz' -o -name '*.lp' -o -name '*.lp.gz' \) | LC_ALL=C sort)
done
if [ ${#files[@]} -eq 0 ]; then
  echo "compare-builds: no LP files in ${dirs[*]}" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The output with every figure that measures time replaced by T: the reading and solving times,
# the time column of the iteration table, and the lines of the timing statistics (-q).
mask_times() {
  sed -E \
    -e 's/^(Reading took )[0-9.]+( seconds)/\1T\2/' \
    -e 's/^( *[A-Z] +\|) *[0-9.]+( \|)/\1 T\2/' \
    -e 's/^([^:]*[Tt]ime[^:]*: *)[-0-9.]+$/\1T/' \
    -e 's/^(  (Reading|Solving) *: *)[-0-9.]+$/\1T/' \
    -e 's/^( +[A-Za-z.]+ *: *)[-0-9.]+ \([-0-9.]+% of solving time\)/\1T (T% of solving time)/' "$1"
}

# One run: "status<TAB>objective<TAB>iterations<TAB>exit code" of a program on a file.
run_one() {
  local bin=$1 file=$2 out=$3 rc=0 status objective iterations
  shift 3
  if [ "$LIMIT" -gt 0 ]; then
    timeout -k 5 "$LIMIT" "$bin" "$@" "$file" >"$out" 2>&1 || rc=$?
  else
    "$bin" "$@" "$file" >"$out" 2>&1 || rc=$?
  fi
  status=$(sed -n 's/^Tarven status *: .*\[\(.*\)\]$/\1/p' "$out" | tail -1)
  objective=$(sed -n 's/^Objective value *: *//p' "$out" | tail -1)
  iterations=$(sed -n 's/^Iterations *: *\([0-9]*\).*/\1/p' "$out" | tail -1)
  [ "$rc" = 124 ] && status=timeout
  printf '%s\t%s\t%s\t%s\n' "${status:-none}" "${objective:--}" "${iterations:--}" "$rc"
}

# One file: both runs, then a line "index<TAB>file<TAB>base fields<TAB>new fields<TAB>output"
# in its own result file, so that parallel workers never write into the same file. The output
# field is "same", "differs" (its masked diff kept as index.diff) or "-" without -a.
compare_file() {
  local index=$1 file=$2 base new output=-
  shift 2
  base=$(run_one "$BASE_BIN" "$file" "$SCRATCH/$index.base.out" "$@")
  new=$(run_one "$NEW_BIN" "$file" "$SCRATCH/$index.new.out" "$@")
  if [ "$WHOLE" = 1 ]; then
    if diff <(mask_times "$SCRATCH/$index.base.out") <(mask_times "$SCRATCH/$index.new.out") \
      >"$SCRATCH/$index.diff"; then
      output=same
      rm -f "$SCRATCH/$index.diff"
    else
      output=differs
    fi
  fi
  printf '%s\t%s\t%s\t%s\t%s\n' "$index" "$file" "$base" "$new" "$output" >"$SCRATCH/$index.result"
  rm -f "$SCRATCH/$index.base.out" "$SCRATCH/$index.new.out"
}
export -f mask_times run_one compare_file
export BASE_BIN=$base_bin NEW_BIN=$new_bin SCRATCH=$scratch LIMIT=$limit WHOLE=$whole

# xargs puts its two words (index, file) after the fixed ones, so the wrapper takes them from the
# end and hands the extra tarven options on in front of them.
for i in "${!files[@]}"; do printf '%s\0%s\0' "$i" "${files[$i]}"; done |
  xargs -0 -n 2 -P "$jobs" bash -c \
    'compare_file "${@: -2:1}" "${@: -1}" "${@:1:$#-2}"' compare_file "$@"

differ=0
missing=0
if [ $quiet = 0 ]; then
  printf '%-22s %-11s %-16s %7s %3s | %-11s %-16s %7s %3s\n' \
    file base_status base_objective iters rc new_status new_objective iters rc
fi
for i in "${!files[@]}"; do
  result="$scratch/$i.result"
  name=$(basename "${files[$i]}")
  if [ ! -f "$result" ]; then
    printf '%-22s no result (the comparison itself failed)  <-- DIFFERS\n' "$name"
    missing=$((missing + 1))
    continue
  fi
  IFS=$'\t' read -r _ _ bs bo bi brc ns no ni nrc output <"$result"
  mark=""
  if [ "$bs" != "$ns" ] || [ "$bo" != "$no" ] || [ "$bi" != "$ni" ] || [ "$brc" != "$nrc" ]; then
    mark="  <-- DIFFERS"
  elif [ "$output" = differs ]; then
    mark="  <-- OUTPUT DIFFERS"
  fi
  [ -n "$mark" ] && differ=$((differ + 1))
  if [ $quiet = 0 ] || [ -n "$mark" ]; then
    printf '%-22s %-11s %-16s %7s %3s | %-11s %-16s %7s %3s%s\n' \
      "$name" "$bs" "$bo" "$bi" "$brc" "$ns" "$no" "$ni" "$nrc" "$mark"
  fi
done
if [ $whole = 1 ]; then
  for i in "${!files[@]}"; do
    if [ -f "$scratch/$i.diff" ]; then
      printf '\n--- %s: first differing lines (< base, > new)\n' "$(basename "${files[$i]}")"
      grep '^[<>]' "$scratch/$i.diff" | head -6
    fi
  done
  echo
fi
total=${#files[@]}
printf 'options: %s\n' "${*:-(defaults)}"
printf '%d files: %d same, %d differ, %d without result%s\n' \
  "$total" $((total - differ - missing)) "$differ" "$missing" \
  "$([ $whole = 1 ] && echo ' (whole output compared, times masked)')"
[ $differ = 0 ] && [ $missing = 0 ]
