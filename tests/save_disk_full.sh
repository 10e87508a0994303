#!/usr/bin/env bash
# A save that the disk cannot hold: with the file size limited (ulimit -f, so writes past it fail
# as on a full disk), saving a large program over an existing file reports "Disk full" and leaves
# the old file as it was, with no temporary file behind.
set -u
prog=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

printf '10 print "old"\nsave "p"\n' | "$prog" > /dev/null || exit 1
cp P.ZQ old.zq

# A program of about 20 000 bytes, well past the limit of 4 KB.
{
  for n in $(seq 10 10 2000); do
    printf '%d print "this line makes the program longer than the limit allows"\n' "$n"
  done
  printf 'save "p"\ny\nasave "p"\ny\n'
} > script.txt
output=$( (trap '' XFSZ; ulimit -f 4; "$prog" < script.txt) )

if [ "$(printf '%s\n' "$output" | grep -c '^Disk full')" != 2 ]; then
  echo "expected two Disk full reports, got:" >&2
  printf '%s\n' "$output" | tail -5 >&2
  exit 1
fi
if ! cmp old.zq P.ZQ; then
  echo "the old file was changed by a failed save" >&2
  exit 1
fi
if ls -A | grep -q '^\.kestra-'; then
  echo "a temporary file was left behind" >&2
  exit 1
fi
