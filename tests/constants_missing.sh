#!/usr/bin/env bash
# Copies the program where no constants file is found, nor in the current directory, and expects
# "ZQCONST7.DAT is needed." and exit status 1; a short file in the current directory is refused too.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/prog"
expected=$(printf '\n\n                    ZQCONST7.DAT is needed.')
check() {
  out=$(cd "$work" && ./prog </dev/null)
  status=$?
  if [ "$out" != "$expected" ] || [ $status -ne 1 ]; then
    echo "$1: got status $status and:"; printf '%s\n' "$out"; exit 1
  fi
}
check "no file"
head -c 1000 /dev/zero > "$work/ZQCONST7.DAT"
check "short file"
head -c 32256 /dev/zero > "$work/ZQCONST7.DAT"
check "file without the first prime"
