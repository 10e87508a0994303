#!/usr/bin/env bash
# Output redirected to a file that the disk cannot hold (ulimit -f, so writes past the limit fail
# as on a full disk): the failed write is reported once, the file is dropped from the
# destinations, what was written stays in it, and later output goes on to the screen alone.
set -u
prog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

cat > script.txt <<'BASIC'
print = print + "OUT.TXT"
for i=1 to 200: print "a line of output that fills the file quickly";i: next
print "after"
print = print + "OUT.TXT"
BASIC
output=$( (trap '' XFSZ; ulimit -f 4; "$prog" < script.txt) )

if [ "$(printf '%s\n' "$output" | grep -c '^Disk full')" != 1 ]; then
  echo "expected one Disk full report, got:" >&2
  printf '%s\n' "$output" | tail -5 >&2
  exit 1
fi
if ! printf '%s\n' "$output" | grep -qx 'after'; then
  echo "output after the failure did not reach the screen" >&2
  exit 1
fi
if [ "$(stat -c %s OUT.TXT)" != 4096 ] || grep -q 'after' OUT.TXT; then
  echo "the file does not hold exactly what fitted:" >&2
  ls -l OUT.TXT >&2
  exit 1
fi
