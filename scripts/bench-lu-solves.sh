#!/bin/sh
# Side-by-side timing of two tarven binaries on a few LPs: rounds of one run
# each, alternating, then the least and the median user time per binary.
# Usage: scripts/bench-lu-solves.sh BASE NEW ROUNDS FILE...
base=$1; new=$2; rounds=$3; shift 3
for f in "$@"; do
   : > /tmp/bench-lu-solves.$$
   i=0
   while [ $i -lt "$rounds" ]; do
      for b in "$base" "$new"; do
         /usr/bin/time -o /tmp/bench-lu-solves.$$.t -f "%U" "$b" "$f" >/dev/null 2>&1
         t=$(tail -1 /tmp/bench-lu-solves.$$.t)
         echo "$b $t" >> /tmp/bench-lu-solves.$$
      done
      i=$((i + 1))
   done
   for b in "$base" "$new"; do
      grep "^$b " /tmp/bench-lu-solves.$$ | awk '{print $2}' | sort -n |
         awk -v f="$(basename "$f")" -v b="$b" '{v[NR]=$1} END {print f, b, "min", v[1], "median", v[int((NR+1)/2)]}'
   done
done
rm -f /tmp/bench-lu-solves.$$ /tmp/bench-lu-solves.$$.t
