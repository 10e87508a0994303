#!/usr/bin/env bash
# Runs one fuzz target from its seed corpus with its dictionary:
#   run_fuzz.sh BINARY NAME [CORPUS_DIR] [libFuzzer options...]
# New inputs go to CORPUS_DIR (a scratch directory when none is given, removed afterwards unless something was found); a
# finding (crash, sanitizer report, failed check, hang) is kept in CORPUS_DIR/../findings/NAME
# and makes the exit status non-zero.
set -u
binary=$1
name=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
scratch=
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  corpus=$1
  shift
else
  scratch=$(mktemp -d)
  chmod 755 "$scratch"
  corpus=$scratch/corpus
fi
# Absolute paths: a target works in a scratch directory of its own.
mkdir -p "$corpus"
corpus=$(cd "$corpus" && pwd)
findings=$(dirname "$corpus")/findings/$name
mkdir -p "$findings"
# A target run as root works as nobody: what it writes must be open to that user.
chmod 777 "$corpus" "$findings" "$(dirname "$findings")"
"$binary" -dict="$here/$name.dict" -artifact_prefix="$findings/" -timeout=20 -rss_limit_mb=2560 \
  -print_final_stats=1 "$@" "$corpus" "$here/seeds/$name"
status=$?
if [ $status -ne 0 ]; then
  echo "fuzz target $name: finding kept in $findings" >&2
elif [ -n "$scratch" ]; then
  rm -rf "$scratch"
fi
exit $status
