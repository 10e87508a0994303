#!/usr/bin/env bash
# The break key on the real program: SIGINT stops a program that loops forever with "Break in N",
# the stopped program keeps its state, and `cont` resumes it until the next break; the same holds
# for a `for` loop whose statements the dispatch loop runs itself. A SIGINT while the prompt waits
# for a line neither ends the program nor stops the next run.
set -u
prog=$(realpath "$1")
work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/in"
(cd "$work" && exec "$prog" < in > out 2> err) &
pid=$!
exec 3> "$work/in"

# Waits until the output holds `count` lines equal to `text` (10 s at most).
wait_for() {
  local text=$1 count=$2
  for _ in $(seq 100); do
    [ "$(grep -cxF -- "$text" "$work/out")" -ge "$count" ] && return 0
    sleep 0.1
  done
  echo "break key test: no '$text' (#$count) in the output:" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
}

# Sends SIGINT until the output holds `count` lines equal to `text`: a break that arrives before the
# run starts is dropped with the line being read, so it is sent again (10 s at most).
break_until() {
  local text=$1 count=$2
  for _ in $(seq 50); do
    sleep 0.2
    kill -INT "$pid"
    [ "$(grep -cxF -- "$text" "$work/out")" -ge "$count" ] && return 0
  done
  wait_for "$text" "$count"
}

printf '10 I=0\n20 I=I+1: goto 20\nprint "ready"\n' >&3
wait_for 'ready' 1
wait_for 'OK ' 2
kill -INT "$pid"
sleep 0.2
printf 'run\n' >&3
break_until 'Break in 20' 1
printf 'print I>1000\ncont\n' >&3
wait_for 'OK ' 3
break_until 'Break in 20' 2
# A loop of statements the dispatch loop runs itself sees the break at its `next`.
printf 'new\n10 for J=1 to 2000000000: I=I+J: next\nrun\n' >&3
break_until 'Break in 10' 1
printf 'print J>1\ncont\n' >&3
wait_for 'OK ' 5
break_until 'Break in 10' 2
exec 3>&-
wait "$pid"
status=$?
pid=
if [ "$status" != 0 ]; then
  echo "break key test: exit status $status" >&2
  exit 1
fi
expected=$'OK \nready\nOK \nBreak in 20\n 1 \nOK \nBreak in 20\nOK \nBreak in 10\n 1 \nOK \nBreak in 10'
actual=$(sed -n '/^OK $/,$p' "$work/out")
if [ "$actual" != "$expected" ]; then
  echo "break key test: unexpected output:" >&2
  diff <(echo "$expected") <(echo "$actual") >&2
  exit 1
fi
