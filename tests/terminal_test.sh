#!/usr/bin/env bash
# The full-screen editor in a real terminal: the program runs in tmux (a private server, 80 x 25,
# TERM=screen-256color), keys go in with send-keys and the screen is read with capture-pane. Every
# step waits until the screen shows what it expects (20 s at most), never for a fixed time.
set -u
prog=$(realpath "$1")
work=$(mktemp -d)
# The server's socket lives in the scratch folder, so it goes with it.
export TMUX_TMPDIR=$work
sock=
cases=0
trap 'tmux -L "$sock" kill-server 2> /dev/null; rm -rf "$work"' EXIT

tm() { tmux -L "$sock" "$@"; }
screen() { tm capture-pane -p -t t; }
row() { screen | sed -n "$(($1 + 1))p"; }
cursor() { tm display -p -t t '#{cursor_x},#{cursor_y}'; }

fail() {
  echo "terminal test '$case_name': $*" >&2
  echo "--- screen:" >&2
  screen | cat -A >&2
  exit 1
}

# Waits until `check` (a command) succeeds.
wait_until() {
  for _ in $(seq 200); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
shows() { screen | grep -qE -- "$1"; }
row_is() { [ "$(row "$1")" = "$2" ]; }
cursor_at() { [ "$(cursor)" = "$1" ]; }
expect_shows() { wait_until shows "$1" || fail "no line matching '$1'"; }
expect_row() { wait_until row_is "$1" "$2" || fail "row $1 is '$(row "$1")', not '$2'"; }
expect_cursor() { wait_until cursor_at "$1" || fail "cursor at $(cursor), not $1"; }

# A shell in a fresh 80 x 25 terminal; `start` runs the program in it and waits for its prompt.
open_terminal() {
  case_name=$1
  [ -n "$sock" ] && tm kill-server 2> /dev/null
  cases=$((cases + 1))
  sock=kestra-test-$$-$cases
  tm -f /dev/null new-session -d -s t -x 80 -y 25 \
    "env -i PATH=$PATH HOME=$work TERM=screen-256color LANG=C.UTF-8 PS1='sh\$ ' bash --norc --noprofile"
  tm set -g status off
  wait_until shows '^sh\$' || fail "no shell"
  tm send-keys -t t "cd $work && clear" Enter
}
start() {
  tm send-keys -t t "$prog" Enter
  expect_row 24 '   load " dir "* auto   list     run    save " xref   append   edit   cont'
  expect_row 2 'OK'
}
# Types text as it is (as hex bytes, so that tmux reads nothing in it).
type_text() { tm send-keys -t t -H $(printf %s "$1" | od -An -v -tx1); }
type_line() { type_text "$1"; tm send-keys -t t Enter; }

# ---- Start-up screen, typing and running a program, F-keys ----
open_terminal startup
start
expect_shows '^Words for long variables [0-9]+ \(Words for internal calculation [0-9]+\)$'
expect_cursor 0,3
type_line '10 for i=1 to 3'
type_line '20 print i*i;'
type_line '30 next'
tm send-keys -t t F4  # "list", Ctrl-Y
expect_row 6 'list'
expect_cursor 5,6
tm send-keys -t t Enter
expect_row 9 '   30   next'
tm send-keys -t t F5  # "run", Ctrl-Y, CR: runs at once
expect_row 11 'run'
expect_row 12 ' 1  4  9'
expect_row 13 'OK'
expect_cursor 0,14

# ---- Editing a listed line in place and entering it ----
tm send-keys -t t Up Up Up Up Up Up
expect_cursor 0,8
tm send-keys -t t C-f BSpace  # Ctrl-F: to the end of the row; the terminal's Backspace
type_text '+1;'
tm send-keys -t t Enter
expect_cursor 0,9
tm send-keys -t t C-x C-x C-x C-x C-x
type_line 'list 20'
expect_row 15 '   20   print I*I+1;'

# ---- A line longer than one row, entered from its second row ----
open_terminal long_line
start
long=$(printf 'a%.0s' $(seq 100))
type_text "print \"$long\";6*7;\"$long\""
expect_row 3 "print \"$(printf 'a%.0s' $(seq 73))"
tm send-keys -t t Up Right Enter  # Enter on the middle row of three
expect_row 6 "$(printf 'a%.0s' $(seq 80))"
expect_row 7 "$(printf 'a%.0s' $(seq 20)) 42 $(printf 'a%.0s' $(seq 56))"

# ---- Insert mode pushes the text along ----
type_text 'print 1+2'
tm send-keys -t t C-a Right Right Right Right Right Right IC
type_line '10*'
expect_row 11 ' 12'

# ---- Ctrl-C: cancels the line being typed, and breaks a running loop ----
open_terminal break
start
type_text 'print "not run"'
tm send-keys -t t C-c  # no row shows a line number: the text stays
expect_cursor 15,3
expect_row 3 'print "not run"'
tm send-keys -t t C-a C-y
type_line '10 i=i+1: goto 10'
type_text 'print "gone"'
tm send-keys -t t C-c  # the program is listed again from line 10
expect_row 0 '   10   I=I+1:goto 10'
expect_cursor 12,4
tm send-keys -t t C-a
type_line 'run'
tm send-keys -t t C-c
expect_shows '^Break in 10$'
# A Ctrl-C right behind the Enter may stop the run before its first statement: i is 0 or more.
type_line 'print i>=0'
expect_shows '^ 1 ?$'
type_line '10 i=i+1 : print i; : goto 10'
type_line 'cls : run'
expect_shows '[0-9]+  [0-9]+  [0-9]+'
tm send-keys -t t C-c  # during output
expect_shows '^Break in 10$'
type_line 'cls : new'
type_line '10 input "n";n: print n*2'
type_line 'run'
asked_times() { [ "$(screen | grep -c '^n?$')" -ge "$1" ]; }
wait_until asked_times 1 || fail "no question"
tm send-keys -t t C-c  # while input waits: the program stops there and cont asks again
expect_shows '^Break in 10$'
type_line 'cont'
wait_until asked_times 2 || fail "cont did not ask again"
type_line '21'
expect_shows '^ 42 ?$'

# ---- cls and locate, console and color ----
open_terminal screen_statements
start
type_line 'cls : locate 10,5 : print "here"; : locate 200,30 : print "edge";'
# "edge" starts in the last cell of the window, wraps and scrolls; the prompt scrolls twice more.
expect_row 2 '          here'
expect_row 20 "$(printf '%80s' e)"
expect_row 21 'dge'
expect_row 22 'OK'
type_line 'console 2,5,1 : color 0x17 : print "blue"'
expect_shows '^blue$'
type_line 'console'
type_line 'key 1,"hello there"'
expect_row 24 '   hello  dir "* auto   list     run    save " xref   append   edit   cont'

# ---- Shift-JIS cells shown as UTF-8, typed UTF-8 stored as Shift-JIS ----
type_line 'print "日本語カナ";"ｶﾅ"'
expect_shows '^日本語カナｶﾅ$'

# ---- A resize re-lays the screen and keeps its top-left ----
open_terminal resize
start
type_line 'print "before"'
expect_row 4 'before'
tm resize-window -t t -x 60 -y 15
expect_row 14 '   load " dir "* auto   list     run    save " xref   append'
expect_row 4 'before'
type_line 'print 1'
expect_row 7 ' 1'

# ---- The terminal is left as it was found: after system, and after SIGTERM and SIGHUP ----
for way in system TERM HUP; do
  open_terminal "restore after $way"
  tm send-keys -t t "stty -a > before.txt" Enter
  start
  if [ "$way" = system ]; then
    type_line 'system'
  else
    # Only the program in this test's terminal: other tests may run the same program meanwhile.
    pkill -"$way" -P "$(tm display -p -t t '#{pane_pid}')" -xf "$prog"
  fi
  expect_shows '^sh\$ ?$'
  tm send-keys -t t "stty -a > after.txt && cmp before.txt after.txt && echo same modes" Enter
  expect_shows '^same modes$'
done

# ---- Ctrl-\: the help page of the word at the cursor, then back to the same screen ----
open_terminal help_key
tm send-keys -t t "stty -a > before.txt" Enter
start
type_text 'print gcd(12,18)'
tm send-keys -t t Left Left Left Left Left Left Left Left  # onto the "d" of gcd
expect_cursor 8,3
tm send-keys -t t -H 1c
expect_shows '^gcd\( - greatest common divisor$'
tm send-keys -t t q
expect_row 3 'print gcd(12,18)'
expect_cursor 8,3
tm send-keys -t t Enter
expect_row 4 ' 6'
type_line 'system'
expect_shows '^sh\$ ?$'
tm send-keys -t t "stty -a > after.txt && cmp before.txt after.txt && echo same modes" Enter
expect_shows '^same modes$'

# ---- Any bytes from the terminal: unknown sequences, control bytes, a paste of many lines ----
open_terminal bad_input
start
tm send-keys -t t -H 1b 5b 39 39 7e 1b 4f 5a 00 01 02 7f 1b 5b 31 3b 39 39 41 1b
tm send-keys -t t C-c
paste=$(printf '%s\r' 'print 11' 'print 22' 'print 33')
type_text "$paste"
expect_shows '^ 33 ?$'
type_line 'print "alive"'
expect_shows '^alive$'

# ---- The file selector: load without a name, the arrow keys, a file's contents, Enter, Escape ----
open_terminal selector
tm send-keys -t t "mkdir selector && cd selector" Enter  # a folder of its own: only its files
start
type_line '10 print "first"'
type_line 'save "alpha"'
type_line 'new'
type_line '10 print "second" : x = 1'
type_line 'save "beta"'
type_line 'load'
expect_shows '^ALPHA +1 +BETA +1$'
expect_shows '^<RET>:select +<ESC>:cancel +<SPACE>:display contents$'
tm send-keys -t t Right Right Space  # wraps back to the first cell, then shows ALPHA.ZQ
expect_row 0 '   10   print "first"'
tm send-keys -t t Space
expect_shows '^ALPHA +1 +BETA +1$'
tm send-keys -t t Left Enter
expect_row 0 'load "BETA.ZQ"'
expect_row 1 'OK'
type_line 'list'
expect_row 3 '   10   print "second":X=1'
type_line 'load'
expect_shows '<ESC>:cancel'
tm send-keys -t t Escape
expect_row 2 'OK'

# ---- rename without a name: every file, and the chosen one prefills the line ----
type_line 'cls : rename'
expect_shows '^<RET>:select +<ESC>:cancel$'
tm send-keys -t t Enter
expect_row 0 'rename "ALPHA.ZQ" to "'
expect_cursor 22,0
type_line 'gamma'
expect_row 1 'OK'
type_line 'print exist("gamma.zq"); exist("alpha.zq")'
expect_shows '^ 1  0 ?$'

# ---- A frozen work space melts back with its screen ----
open_terminal freeze_screen
start
type_line '10 x = 42'
type_line 'cls : print "kept on the screen" : run'
type_line 'freeze "ws"'
expect_row 3 'OK'
type_line 'cls : console ,,0 : x = 0'
type_line 'melt "ws"'
expect_row 0 'kept on the screen'
expect_row 2 'freeze "ws"'
expect_row 3 'OK'
expect_row 24 '   load " dir "* auto   list     run    save " xref   append   edit   cont'
type_line 'print x'
expect_row 4 'print x'
expect_row 5 ' 42'
