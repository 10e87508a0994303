#!/usr/bin/env bash
# Runs one transcript: feeds NAME.in to the program in line mode and compares stdout with NAME.out.
# Optional files beside it: NAME.PROGRAM.out (output expected from that program only), NAME.args
# (the command line, one argument per line), NAME.env (lines VAR=value), NAME.status (the expected exit status, default 0; NAME.PROGRAM.status for one program),
# NAME.files/ (copied into the scratch directory first), NAME.after/ (files the session must leave
# there, compared byte for byte).
# The program runs in an empty scratch directory; ZQCONST7.DAT is found next to the program.
set -u
prog=$1
input=$2
base=${input%.in}
name=$(basename "$prog")
expected=$base.out
[ -f "$base.$name.out" ] && expected=$base.$name.out
want_status=0
[ -f "$base.status" ] && want_status=$(cat "$base.status")
[ -f "$base.$name.status" ] && want_status=$(cat "$base.$name.status")
args=()
[ -f "$base.args" ] && mapfile -t args < "$base.args"
envs=()
[ -f "$base.env" ] && mapfile -t envs < "$base.env"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -d "$base.files" ] && cp -r "$base.files/." "$work/"
actual=$work/.actual
(cd "$work" && env "${envs[@]}" timeout 60 "$prog" "${args[@]}" < "$input" > "$actual" 2> "$work/.stderr")
status=$?
if ! diff -u "$expected" "$actual"; then
  echo "transcript $input: output differs from $expected" >&2
  cat "$work/.stderr" >&2
  exit 1
fi
if [ -d "$base.after" ]; then
  while IFS= read -r -d '' want; do
    rel=${want#"$base.after/"}
    if ! cmp "$want" "$work/$rel"; then
      echo "transcript $input: file $rel differs from $want" >&2
      exit 1
    fi
  done < <(find "$base.after" -type f -print0)
fi
if [ "$status" != "$want_status" ]; then
  echo "transcript $input: exit status $status, expected $want_status" >&2
  cat "$work/.stderr" >&2
  exit 1
fi
