#!/usr/bin/env bash
# kestra-help from the command line, and the interpreter's own --help and --version: what each
# prints and its exit status. Arguments: the viewer, then an interpreter.
set -u
viewer=$1
interpreter=$2
failures=0

# expect NAME STATUS PATTERN COMMAND...: the command exits with STATUS and prints a line matching
# PATTERN (grep -E) on standard output.
expect() {
  local name=$1 status=$2 pattern=$3
  shift 3
  local out
  out=$("$@" </dev/null 2>/dev/null)
  local got=$?
  if [ "$got" != "$status" ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "$name: status $got (expected $status), output:"; printf '%s\n' "$out" | head -20
    failures=$((failures + 1))
  fi
}

expect "page"            0 '^gcd\( - greatest common divisor$' "$viewer" 'gcd('
expect "topic after --"  0 '^print # - write to a numbered file$' "$viewer" -- 'print#'
expect "option-like topic" 0 '^No such topic: "--search"' "$viewer" -- '--search'
expect "index"           0 '^  lcm\( - least common multiple$' "$viewer"
expect "index by --"     0 '^kestra help - index of pages$' "$viewer" -- ''
expect "search"          0 '^  modsqrt\( - square root modulo p$' "$viewer" --search 'SQUARE ROOT modulo'
expect "search finds"    0 '^  kro\( - Kronecker symbol$' "$viewer" --search 'kronecker'
expect "search misses"   0 '^No page mentions "zzqqxx"\.$' "$viewer" --search zzqqxx
expect "unknown topic"   0 '^No such topic: "nothing\^Ihere"' "$viewer" "$(printf 'nothing\there')"
expect "viewer help"     0 '^Usage: kestra-help' "$viewer" --help
expect "viewer version"  0 '^kestra-help [0-9]' "$viewer" --version
expect "bad option"      2 '^$' "$viewer" --colour
expect "no pages"        2 '^$' env KESTRA_HELP_PAGES=/nonexistent "$viewer" gcd
expect "interpreter help"    0 '^Usage: kestra' "$interpreter" --help
expect "interpreter version" 0 '^kestra[0-9x]+ \(kestra\) [0-9]' "$interpreter" --version
# With anything else the command line is the first input line, as always.
expect "tail stays a line"   0 '^Syntax error' "$interpreter" --help x

exit $((failures > 0))
