#!/usr/bin/env bash
# Freezes a stopped run (with a loop and a subroutine open) in program FROM, melts it in a fresh
# process of program TO and continues it with `cont`: the continued run must print exactly what
# an uninterrupted run prints after the stop. With a third argument "refused", TO has another word
# limit and `melt` must say "Cannot melt" and leave its program as it was. With "missing", a data
# file the frozen run had open is gone when TO melts the image: its name and "No file" are shown.
# Usage: freeze_across.sh FROM TO [refused | missing]
set -u
from=$1
to=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
program() {
  cat <<'BASIC'
10 dim p(30): n = 0: s# = 1: t$ = ""
20 for i = 2 to 100
30 gosub 100
40 next
50 print n; p(n - 1); s#; t$
60 end
100 k = 0: f = 1
110 while k < n and f
120 if i @ p(k) = 0 then f = 0
130 k = k + 1
140 wend
150 if f then p(n) = i: n = n + 1: s# = s# * i: t$ = t$ + "."
160 if i = 50 then stop
170 return
BASIC
}
fail() { echo "$1"; shift; for f in "$@"; do echo "--- $f"; cat "$work/$f"; done; exit 1; }

if [ "${3:-}" = refused ]; then
  { program; echo run; echo freeze; } | (cd "$work" && "$from") > "$work/frozen.out"
  { echo '5 print "mine"'; echo melt; echo list; } | (cd "$work" && "$to") > "$work/melted.out"
  grep -q '^Cannot melt $' "$work/melted.out" && grep -q '^    5   print "mine"$' "$work/melted.out" ||
    fail "the image of another word limit was not refused" melted.out
  exit 0
fi

if [ "${3:-}" = missing ]; then
  { echo 'open "nums" for output as #1: print #1, 7: close'; echo '10 open "nums" for input as #2: stop';
    echo run; echo freeze; } | (cd "$work" && "$from") > "$work/frozen.out"
  rm "$work/NUMS.ZQD"
  { echo melt; } | (cd "$work" && "$to") > "$work/melted.out"
  tail -n +4 "$work/melted.out" > "$work/shown"
  printf 'nums.ZQD\nNo file \n' > "$work/expected"
  cmp -s "$work/expected" "$work/shown" || fail "a missing data file was not reported" melted.out
  exit 0
fi

{ program; echo run; echo cont; } | (cd "$work" && "$from") > "$work/whole.out"
{ program; echo run; echo freeze; } | (cd "$work" && "$from") > "$work/frozen.out"
{ echo melt; echo cont; } | (cd "$work" && "$to") > "$work/melted.out"
sed -n '/^Break in 160$/,$p' "$work/whole.out" | tail -n +2 > "$work/expected"
tail -n +5 "$work/melted.out" > "$work/continued"
[ -s "$work/expected" ] || fail "the uninterrupted run did not stop" whole.out
cmp -s "$work/expected" "$work/continued" || fail "the melted run continued differently" whole.out frozen.out melted.out
