// The string and packed-value functions, the conversions between values and text, and coded
// strings. Each is entered with pc on its first argument (or just after a keyword without one)
// and leaves one value pushed. Counts and positions are zero or positive one-word integers;
// "IP" below is Msg::IllegalParameter, a missing comma or `)` Msg::SyntaxError. The longest
// string is two bytes per word of the word limit (1084 in the standard programs). hex(, encode(,
// decode(, zenkaku( and hankaku( need a free scratch slot (Msg::CalcStackFull).
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// left(s [, n]), right(s [, n]): the first / last n bytes of a string (n defaults to 1), or the
/// first / last n members of a packed value.
void execLeft(Machine& m);
void execRight(Machine& m);
/// mid(s, i [, n]): n bytes (default 1; `*` for all the rest) from position i >= 1, "" past the
/// end; of a packed value n members from member i, IP for i beyond the count + 1.
void execMid(Machine& m);
/// asc(s): the integer whose little-endian bytes are those of s ("" gives 0).
void execAsc(Machine& m);
/// chr(n): the little-endian bytes of the integer |n| without its high zero byte (0 gives the
/// one byte 0).
void execChr(Machine& m);
/// spc(n): n blanks; IP beyond the longest string.
void execSpc(Machine& m);
/// upper(s), lower(s): ASCII letters turned to upper / lower case, other bytes kept.
void execUpper(Machine& m);
void execLower(Machine& m);
/// cutspc(s): s without blanks; cutlspc(s): s without its leading blanks.
void execCutspc(Machine& m);
void execCutlspc(Machine& m);
/// instr([i,] s, t): position of the first t in s at or after i (default 1), or 0; instr2 finds
/// the first byte of s at or after i that occurs in t. The first argument is i only when it is a
/// non-negative integer. s must be a string and t a non-empty string.
void execInstr(Machine& m);
void execInstr2(Machine& m);
/// member(s, i): the i-th blank-separated word of a string ("" past the last); member(p, i): member
/// i of a packed value (IP beyond the count). i = 0 is IP.
void execMember(Machine& m);
/// pack(x1, x2, ...): the packed value of the arguments in order; pack() is the empty one.
/// Msg::Overflow beyond the word limit.
void execPack(Machine& m);

/// hex(x): hexadecimal text of the words of a value, two digits per byte: integers and reals from
/// the most significant word down, other values in storage order; 0 gives "00". Msg::Overflow for
/// values of more bytes than the word limit.
void execHex(Machine& m);
/// str(x): the text `print` writes for a number or packed value without the trailing character,
/// for a polynomial with it; a string unchanged. Msg::Overflow beyond the longest string,
/// Msg::CalcStackFull without two free slots for packed values and polynomials.
void execStr(Machine& m);

/// encode(s): the coded form of statement text s (a zero byte, the code, two zero bytes), kept
/// unlinked; a coded string or "" (as the one byte 0) unchanged. IP for a string of 1086 bytes or
/// more, Msg::LineTooLong when the code does not fit, Msg::Overflow beyond the longest string.
void execEncode(Machine& m);
/// decode(s): the listing of the tokens of a coded string, one blank between tokens. IP for a
/// plain-text string or another value, Msg::SyntaxError for bytes that are no code,
/// Msg::Overflow beyond the longest string.
void execDecode(Machine& m);
/// val(s): the value of the expression in s (plain text or coded); the integer 0 gives 0. Coded
/// strings pass the same check as in `eval(` (Msg::SyntaxError). val(p, x): the polynomial p at x
/// (functions/polynomials.h).
void execVal(Machine& m);

/// zenkaku(s), hankaku(s): half-width characters turned into their full-width Shift-JIS
/// counterparts, and back.
void execZenkaku(Machine& m);
void execHankaku(Machine& m);

}  // namespace kestra::functions
