#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets (seeds/NAME) from files that the interpreter itself
# writes in a short session, and the keyword dictionaries from the keyword tables:
#   tests/fuzz/make_seeds.sh [path/to/kestra32]      (default: build/kestra32)
# Run it again after a change to a file format or to the keywords, and commit what it writes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
prog=$(realpath "${1:-$root/build/kestra32}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && "$prog" > session.out) <<'BASIC'
10 rem numbers, strings and a routine
20 a = 12345678901234567890: b = -7//3: c# = 2^100: s$ = "kestra"
30 print a; b; c#; s$; #i * 3 + 1
40 for i = 1 to 3: print i;: next
50 dim x(4): x(2) = 1.25: gosub *sub: end
60 *sub: print x(2): return
save "P1"
asave "P1T"
new
10 c = encode("1+2*3"): print val(c); decode(c)
20 eval("a = 5 : print a * a")
30 defseg = 0: poke 100, 7: pokew 102, 513: print peek(100); peekw(102)
40 while a > 0: a = a - 1: wend
50 if a = 0 then print "zero" else print "no"
60 repeat: a = a + 1: until a = 3
70 print gcd(12, 18); 1//3 + 1//6; sqrt(2); mid$("abcdef", 2, 3)
save "P2"
asave "P2T"
freeze "F1"
new
10 a = 5: b# = 2^200: dim c(3): c(2) = 7: s% = -3
20 stop
30 print a; c(2); s%
run
freeze "F2"
open "V1" for output as #1
print #1, 0, -70000, "odd", "even", 2^70, 1.5, -0.25, 1//3, 2 + 3 * #i
close #1
point 6
open "V2" for output as #2
print #2, 1//7, -2.125, "", 65535
close #2
open "A1" as file1(9) word 4
file1(0) = -1234567: file1(9) = "str": file1(3) = 1//3
close file1
open "A2" as file2(2) word 12
file2(1) = 2^100: file2(2) = 1.5
close file2
BASIC

seed() {  # seed TARGET NAME < bytes
  mkdir -p "$here/seeds/$1"
  cat > "$here/seeds/$1/$2"
}
rm -rf "$here/seeds"
for p in P1 P2; do
  seed program_file "$p-coded" < "$work/$p.ZQ"
  seed program_file "$p-text" < "$work/${p}T.ZQ"
  listing=$(tr -d '\r' < "$work/${p}T.ZQ")
  printf '%s\nrun\n' "$listing" | seed command_line "$p-run"
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    printf '%s' "$line" | seed text_round_trip "$p-line$n"
    # The line's statements as a direct line.
    printf '%s\n' "$line" | sed -E 's/^ *[0-9]+ *//' | seed command_line "$p-direct$n"
  done <<< "$listing"
done
for f in F1 F2; do seed melt_image "$f" < "$work/$f.ICE"; done
for v in V1 V2; do seed value_file "$v" < "$work/$v.ZQD"; done
for a in A1 A2; do seed array_file "$a" < "$work/$a.ZQD"; done

# Dictionaries of the two text targets: every keyword spelling, as the tables hold it.
{
  echo "# Keyword spellings, written by make_seeds.sh from text/keywords.cpp."
  grep -oE '^ *\{"([^"\\]|\\.)+", 0x' "$root/text/keywords.cpp" | sed -E 's/^ *\{("([^"\\]|\\.)+"), 0x$/\1/' | sort -u
} > "$here/text_round_trip.dict"
cp "$here/text_round_trip.dict" "$here/command_line.dict"
echo "seeds written to $here/seeds"
