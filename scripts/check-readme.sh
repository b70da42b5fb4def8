#!/usr/bin/env bash
# Runs what README.md shows and compares it with what the program does:
#  - every line "$ command" of a ```console block is run (with bash, in a
#    scratch folder where build/app/tarven is the program under test and
#    examples/ the repository's examples); it must exit with 0, and each line
#    shown after it must be a whole line of its output (standard output and
#    standard error together). A shown line ending in "..." is matched by its
#    beginning; a line "..." only marks lines left out.
#  - every example in the last column of the options table is run as
#    "build/app/tarven EXAMPLE examples/production.lp", in table order, and
#    must be accepted (exit 0, no "invalid option");
#  - every option of the usage text must have its row in the options table.
#   scripts/check-readme.sh [tarven-executable]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$root/build/app/tarven}
[ -x "$exe" ] || { echo "no program at $exe: build the target tarven first" >&2; exit 2; }
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
readme=$root/README.md

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/build/app"
ln -s "$exe" "$scratch/build/app/tarven"
ln -s "$root/examples" "$scratch/examples"
cd "$scratch" || exit 2

failures=0
commands=0

fail() {
   echo "FAIL: $*"
   failures=$((failures + 1))
}

# $1 the output, $2 one shown line: whole-line match, or prefix match for "...".
output_has() {
   local output=$1 shown=$2
   if [[ $shown == *... ]]; then
      local prefix=${shown%...}
      awk -v p="$prefix" 'index($0, p) == 1 { found = 1 } END { exit !found }' <<<"$output"
   else
      grep -Fxq -- "$shown" <<<"$output"
   fi
}

# $1 the command, then the lines shown for it.
check_command() {
   local command=$1
   shift
   commands=$((commands + 1))
   local output status
   output=$(bash -c "$command" 2>&1 </dev/null)
   status=$?
   [ "$status" -eq 0 ] || fail "\"$command\" exited with $status"
   local shown
   for shown in "$@"; do
      [ "$shown" = "..." ] && continue
      output_has "$output" "$shown" || fail "\"$command\" did not print: $shown"
   done
}

# The console blocks.
in_block=0
command=""
shown=()
while IFS= read -r line; do
   if [ $in_block -eq 0 ]; then
      [ "$line" = '```console' ] && in_block=1
      continue
   fi
   if [ "$line" = '```' ] || [[ $line == '$ '* ]]; then
      [ -n "$command" ] && check_command "$command" "${shown[@]+"${shown[@]}"}"
      command=""
      shown=()
      if [ "$line" = '```' ]; then
         in_block=0
      else
         command=${line#'$ '}
      fi
      continue
   fi
   [ -n "$line" ] && shown+=("$line")
done <"$readme"

# The options table: the rows after its header, up to the first line that is
# no table row.
table=$(awk '/^\| option \| effect/ { on = 1; next } on && !/^\|/ { exit } on && !/^\|---/ { print }' "$readme")
[ -n "$table" ] || fail "no options table found"
while IFS= read -r row; do
   [ -n "$row" ] || continue
   last=$(sed -E 's/\|[[:space:]]*$//; s/.*\|//' <<<"$row")
   examples=$(grep -o '`[^`]*`' <<<"$last" | tr -d '`')
   [ -n "$examples" ] || fail "options table row without an example: $row"
   while IFS= read -r example; do
      [ -n "$example" ] || continue
      commands=$((commands + 1))
      output=$(build/app/tarven $example examples/production.lp 2>&1 </dev/null)
      status=$?
      [ "$status" -eq 0 ] || fail "option example $example exited with $status"
      ! grep -q "invalid option" <<<"$output" || fail "option example $example was refused"
   done <<<"$examples"
done <<<"$table"

# Every option of the usage text has its row.
# (An escaped "\|" inside the first cell cuts it short, after the option's name.)
options_column=$(cut -d'|' -f2 <<<"$table" | awk -F'`' '{ for (i = 2; i <= NF; i += 2) print $i }')
usage_options=$(build/app/tarven -h 2>/dev/null | sed -nE 's/^  (--?[a-z]+=?).*/\1/p')
[ -n "$usage_options" ] || fail "build/app/tarven -h printed no usage text"
for option in $usage_options; do
   grep -q -- "^$option" <<<"$options_column" || fail "the usage option $option has no row in the options table"
done

echo "check-readme: $commands commands, $failures failures"
[ "$failures" -eq 0 ]
