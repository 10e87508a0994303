// The functions that report the machine and the keyboard, the short-circuit lists `and{` and
// `or{`, and the array search `find(`. Each leaves one value pushed; "IP" below is
// Msg::IllegalParameter.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// posx, posy: the cursor's column and row (from 0); #xmax, #ymax: the last column and row.
void execPosx(Machine& m);
void execPosy(Machine& m);
void execXmax(Machine& m);
void execYmax(Machine& m);
/// varptr(v): segment * 65536 + offset of the value of the variable or element v (IP for
/// anything else).
void execVarptr(Machine& m);
/// peek(a), peekw(a), peeks(a, n): the byte, the word, or n bytes (n up to the longest string)
/// at offset a of the `defseg` segment of the emulated memory; offsets wrap inside the segment.
void execPeek(Machine& m);
void execPeekw(Machine& m);
void execPeeks(Machine& m);
/// inp(p): the byte at I/O port p (0..65535); there are no ports, so 255.
void execInp(Machine& m);
/// version: the banner version line of the program, as a string.
void execVersion(Machine& m);

/// input$(n): n keys (1 <= |n| up to the longest string; one when the statement ends right after
/// the keyword) read without echo, as a string. The end of input leaves as `system` does.
void execInputChars(Machine& m);
/// inkey: the key waiting as a one-byte string, "" when there is none (does not wait).
void execInkey(Machine& m);

/// and{e1, e2, ...}: 1 when every expression is nonzero, 0 at the first zero one (the rest are not
/// evaluated). or{...}: 0 when all are zero, 1 at the first nonzero one. The list may go on over
/// following program lines that begin with `:`; the end of the code inside the braces is
/// Msg::SyntaxError. The closing brace is found once and kept in the slot after the keyword.
void execAndList(Machine& m);
void execOrList(Machine& m);

/// find(x, a(), n): the smallest index below n of an element of the sorted (either way) array a
/// equal to x, or -32767. IP for n of 32768 or more or beyond the elements of a;
/// Msg::SyntaxError when a is not an array written with empty brackets.
void execFind(Machine& m);

}  // namespace kestra::functions
