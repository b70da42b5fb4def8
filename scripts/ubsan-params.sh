#!/usr/bin/env bash
# Runs the program built with the address and undefined-behaviour sanitizers on a small LP with
# every int parameter at the ends of its range, at -1, 0, 1 (the lower ends the setters accept)
# and at INT_MAX, and every real parameter at the ends of its range, each in the floating-point
# and in the exact solve. Fails on any sanitizer report, on a crash, on an exit code other than
# 0 (solved) or 1 (value refused), and on a run that does not end within the time limit.
#
# usage: scripts/ubsan-params.sh [program [lpfile]]
#   program  a sanitizer build of the program; without it build-asan is configured and built
#   lpfile   default ../shared/netlib/afiro.mps.gz
set -uo pipefail

# Paths given are taken from the caller's folder; the defaults from the worktree's.
program=${1:+$(readlink -f "$1")}
lpfile=${2:+$(readlink -f "$2")}
cd "$(dirname "$0")/.."
lpfile=${lpfile:-../shared/netlib/afiro.mps.gz}
if [ -z "$program" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEN_SANITIZE=ON >/dev/null || exit 1
  cmake --build build-asan --target tarven >/dev/null || exit 1
  program=build-asan/app/tarven
fi
if [ ! -x "$program" ] || [ ! -r "$lpfile" ]; then
  echo "ubsan-params: missing program <$program> or LP file <$lpfile>" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# The parameters, their types and ranges as the program writes them.
if ! "$program" -v0 --saveset="$work/all.set" "$lpfile" >/dev/null 2>"$work/saveset.err"; then
  echo "ubsan-params: --saveset failed" >&2
  cat "$work/saveset.err" >&2
  exit 1
fi

failures=0
runs=0
# One run with the given options; a failure prints the command and the run's end.
check() {
  runs=$((runs + 1))
  timeout 120 "$program" "$@" "$lpfile" >"$work/out" 2>"$work/err"
  local code=$?
  if grep -q -E "runtime error|Sanitizer|LeakSanitizer" "$work/err" || [ "$code" -gt 1 ]; then
    failures=$((failures + 1))
    echo "FAILED (exit $code): $program $* $lpfile"
    tail -n 20 "$work/err"
  fi
}

range=""
while IFS= read -r line; do
  case "$line" in
    "# range ["*)
      range=${line#"# range ["}
      range=${range%%"]"*}
      ;;
    int:*|real:*)
      name=${line%% =*}
      low=${range%%,*}
      high=${range##*,}
      if [[ "$name" == int:* ]]; then
        values="$low $high -1 0 1 2147483647"
      else
        values="$low $high"
      fi
      for value in $values; do
        for mode in 0 2; do
          check --int:solvemode=$mode "--$name=$value"
        done
      done
      ;;
  esac
done <"$work/all.set"

echo "ubsan-params: $runs runs, $failures failed"
[ "$failures" -eq 0 ]
