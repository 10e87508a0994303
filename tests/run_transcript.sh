#!/usr/bin/env bash
# Runs one transcript: feeds NAME.in to the program in line mode and compares stdout with the
# expected output.
#
# One expected output per behaviour. NAME.out holds what every program prints; in it @WORD_LIMIT@
# stands for the program's word limit (542, or 846 for the large programs) and @TEXT_BYTES@ for its
# usable text bytes at start-up, both read from the program itself. Only where a large program
# truly behaves otherwise (a limit reached at another point) does NAME.large.out hold its output;
# those transcripts live in tests/transcripts/limits/. There is no output per program: a 16-bit and
# a 32-bit program of the same word limit must agree byte for byte, and a NAME.PROGRAM.out is
# refused. tests/fold_expected_outputs.py turns outputs recorded per program into this form.
#
# Optional files beside it: NAME.args (the command line, one argument per line), NAME.env (lines
# VAR=value), NAME.status (the expected exit status, default 0; NAME.large.status for the large
# programs), NAME.files/ (copied into the scratch directory first), NAME.after/ (files the session
# must leave there, compared byte for byte), NAME.sed (a sed -E script applied to the output before
# the comparison, for figures the host decides: free disk space, the clock).
# The program runs in an empty scratch directory; ZQCONST7.DAT is found next to the program.
set -u
prog=$1
input=$2
base=${input%.in}
for stray in "$base".kestra*.out "$base".kestra*.status; do
  [ -e "$stray" ] || continue
  echo "transcript $input: $stray is an output for one program; use NAME.out with placeholders or NAME.large.out" >&2
  exit 1
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's own start-up figures, taken in the empty scratch directory.
startup=$(cd "$work" && printf 'system\n' | timeout 60 "$prog" 2>/dev/null)
word_limit=$(sed -n 's/.*Words for internal calculation \([0-9]*\).*/\1/p' <<< "$startup" | head -n 1)
text_bytes=$(sed -n 's/^Usable text area *= *\([0-9]*\) bytes.*/\1/p' <<< "$startup" | head -n 1)
if [ -z "$word_limit" ] || [ -z "$text_bytes" ]; then
  echo "transcript $input: $prog did not show its word limit and text area at start-up" >&2
  exit 1
fi
variant=standard
[ "$word_limit" -gt 542 ] && variant=large

expected=$base.out
[ "$variant" = large ] && [ -f "$base.large.out" ] && expected=$base.large.out
want_status=0
[ -f "$base.status" ] && want_status=$(cat "$base.status")
[ "$variant" = large ] && [ -f "$base.large.status" ] && want_status=$(cat "$base.large.status")
args=()
[ -f "$base.args" ] && mapfile -t args < "$base.args"
envs=()
[ -f "$base.env" ] && mapfile -t envs < "$base.env"

[ -d "$base.files" ] && cp -r "$base.files/." "$work/"
actual=$work/.actual
(cd "$work" && env "${envs[@]}" timeout 60 "$prog" "${args[@]}" < "$input" > "$actual" 2> "$work/.stderr")
status=$?
if [ -f "$base.sed" ]; then
  sed -E -f "$base.sed" "$actual" > "$actual.filtered" && mv "$actual.filtered" "$actual"
fi
sed -e "s/@WORD_LIMIT@/$word_limit/g" -e "s/@TEXT_BYTES@/$text_bytes/g" "$expected" > "$work/.expected"
if ! diff -u "$work/.expected" "$actual"; then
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
