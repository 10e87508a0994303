// Statement text and the exact code the tokenizer gives for it, shared by the tokenizer's tests
// and the round trip of coded strings.
#pragma once
#include <string>
#include <vector>

#include "tests/unit/text/code_bytes.h"

namespace kestra::text::testing {

struct CodeCase {
  std::string text;
  Bytes expected;  // code then CR; a numbered line in stored form
};

// Statement text and the exact code it gives (a typed line without a line number codes the same).
inline const std::vector<CodeCase> kStatementCases = {
    // A typical statement.
    {"print 2^100+1//3", code({0x99, 0xF1, W(2), 0xEF, 0xF1, W(100), 0xDD, 0xF1, W(1), 0xE9, 0xF1, W(3), CR})},
    // Decimal literals and fractions: the fraction digits behind a leading 1.
    {"0", code({0xF0, CR})},
    {"65535", code({0xF1, W(0xFFFF), CR})},
    {"65536", code({0xF2, W(2), W(0), W(1), CR})},
    {"00012", code({0xF1, W(12), CR})},
    {"3.14", code({0xF1, W(3), '.', 0xF1, W(114), CR})},
    {"2.007", code({0xF1, W(2), '.', 0xF1, W(1007), CR})},
    {"1.05", code({0xF1, W(1), '.', 0xF1, W(105), CR})},
    {".5", code({0xF0, '.', 0xF1, W(15), CR})},
    {"0.5", code({0xF0, '.', 0xF1, W(15), CR})},
    {"2.", code({0xF1, W(2), '.', 0xF1, W(1), CR})},
    {"1.5", code({0xF1, W(1), '.', 0xF1, W(15), CR})},
    {"1..5", code({0xF1, W(1), 0xC3, 0xF1, W(5), CR})},
    {"3 .5", code({0xF1, W(3), 0xF0, '.', 0xF1, W(15), CR})},
    {"3. 5", code({0xF1, W(3), '.', 0xF1, W(15), CR})},
    {"1.2.3", code({0xF1, W(1), '.', 0xF1, W(12), '.', 0xF1, W(13), CR})},
    {"2. .5", code({0xF1, W(2), '.', 0xF1, W(1), '.', 0xF1, W(15), CR})},
    {"1.99999", code({0xF1, W(1), '.', 0xF2, W(2), W(0x0D3F), W(3), CR})},  // 199999 = 0x30D3F
    // Imaginary unit, after a number with or without blanks.
    {"3#i", code({0xF1, W(3), 0x9E, CR})},
    {"2 #I", code({0xF1, W(2), 0x9E, CR})},
    {"2.5#i", code({0xF1, W(2), '.', 0xF1, W(15), 0x9E, CR})},
    {"#i", code({0x9E, CR})},
    // Hexadecimal literals: always the long form.
    {"0x0", code({0xBB, 0xF2, W(0), CR})},
    {"0x000", code({0xBB, 0xF2, W(0), CR})},
    {"0x1F", code({0xBB, 0xF2, W(1), W(0x1F), CR})},
    {"0xff", code({0xBB, 0xF2, W(1), W(0xFF), CR})},
    {"0X00abcD", code({0xBB, 0xF2, W(1), W(0xABCD), CR})},
    {"0x10000", code({0xBB, 0xF2, W(2), W(0), W(1), CR})},
    {"0x12345g", code({0xBB, 0xF2, W(2), W(0x2345), W(1), 0x83, 2, 'G', 0, CR})},
    // Strings: unchanged, NUL as a blank, closed at the end of the line.
    {"print \"a:b\"", code({0x99, "\"a:b\"", CR})},
    {"print \"abc", code({0x99, "\"abc\"", CR})},
    {std::string("\"a\0b\"", 5), code({"\"a b\"", CR})},
    {"\"", code({"\"\"", CR})},
    // Remarks: slot, then the rest of the line unchanged.
    {"rem hello", code({0x98, W(0), " hello", CR})},
    {"'x:print", code({0x98, W(0), "x:print", CR})},
    {"REM", code({0x98, W(0), CR})},
    {std::string("'a\0b", 4), code({0x98, W(0), "a b", CR})},
    // Keywords: case folded, aliases, the boundary rule.
    {"PRINT", code({0x99, CR})},
    {"Print", code({0x99, CR})},
    {"?", code({0x99, CR})},
    {"l?", code({0x9A, CR})},
    {"printx = 1", code({0x83, 6, "Printx", 0xD1, 0xF1, W(1), CR})},
    {"print(1)", code({0x99, '(', 0xF1, W(1), ')', CR})},
    {"gOTo 10", code({0x87, 0xF1, W(10), CR})},
    {"go to 10", code({0x87, 0xF1, W(10), CR})},
    {"go  to", code({0x83, 2, "Go", 0x8A, CR})},
    {"go sub 5", code({0x88, 0xF1, W(5), CR})},
    {"goto100", code({0x83, 7, "Goto100", CR})},
    {"date$", code({0x80, 0x99, CR})},
    {"date", code({0x80, 0x99, CR})},
    {"inkey$", code({0x80, 0xF6, CR})},
    {"end if", code({0x97, CR})},
    {"end  if", code({0xBF, 0x8D, W(0), CR})},
    {"end loop", code({0xB9, W(0), CR})},
    {"endx", code({0x83, 4, "Endx", CR})},
    {"and {", code({0xC5, '{', CR})},
    {"and{", code({0x80, 0xE7, W(0), CR})},
    {"or{", code({0x80, 0xE8, W(0), CR})},
    {"x>=y", code({0x83, 2, 'X', 0, 0xD3, 0x83, 2, 'Y', 0, CR})},
    {"x=>y", code({0x83, 2, 'X', 0, 0xD3, 0x83, 2, 'Y', 0, CR})},
    {"x> =y", code({0x83, 2, 'X', 0, 0xD2, 0xD1, 0x83, 2, 'Y', 0, CR})},
    {"file1(1)", code({0x80, 0xD4, 0xF1, W(1), ')', CR})},
    {"file1 (1)", code({0x80, 0xD5, '(', 0xF1, W(1), ')', CR})},
    {"#pi", code({0x80, 0xCD, CR})},
    {"pai", code({0x80, 0xCD, CR})},
    {"\x83\xCE", code({0x80, 0xCD, CR})},
    {"#eps", code({0x80, 0xEF, CR})},
    {"#ex", code({'#', 0x83, 2, "Ex", CR})},
    {"!(3)", code({0x80, 0xE9, 0xF1, W(3), ')', CR})},
    {"poke 1", code({0xB2, 0x83, 0xF1, W(1), CR})},
    {"#xmax", code({0xB2, 0xE6, CR})},
    // `**` is the jump mark; glued to a name it fails the boundary and is two characters.
    {"**", code({0xB7, CR})},
    {"**2", code({'*', 0xE5, 0xF1, W(2), CR})},
    {"a*b", code({0x83, 2, 'A', 0, 0xE5, 0x83, 2, 'B', 0, CR})},
    // Slots.
    {"if a then 20 else 30",
     code({0x8D, W(0), 0x83, 2, 'A', 0, 0x8E, 0xF1, W(20), 0x8F, W(0), 0xF1, W(30), CR})},
    {"elseif", code({0xAF, W(0), 0xB0, W(0), CR})},
    {"elsif x", code({0xAF, W(0), 0xB0, W(0), 0x83, 2, 'X', 0, CR})},
    {"while:wend:repeat:until:jump:loop:endloop",
     code({0x90, W(0), 0xC0, 0x91, W(0), 0xC0, 0x92, W(0), 0xC0, 0x93, W(0), 0xC0, 0xB6, W(0), 0xC0, 0xB8, W(0),
           0xC0, 0xB9, W(0), CR})},
    {"then", code({0x8E, CR})},
    // Line and label references.
    {"goto 100", code({0x87, 0xF1, W(100), CR})},
    {"gosub *sub1", code({0x88, 0xF5, 4, "Sub1", W(0), CR})},
    {"restore", code({0x9D, CR})},
    {"then *a", code({0x8E, 0xF5, 1, 'A', W(0), CR})},
    {"list 100", code({0x80, 0x80, 0xF1, W(100), CR})},
    {"list *x", code({0x80, 0x80, 0xF5, 1, 'X', W(0), CR})},
    {"vchg 10", code({0x80, 0x8F, 0xF1, W(10), CR})},
    {"llist 5-", code({0x80, 0x81, 0xF1, W(5), 0xDE, CR})},
    {"edit 7", code({0x80, 0x97, 0xF1, W(7), CR})},
    {"xref 8:lxref *m", code({0x80, 0xA2, 0xF1, W(8), 0xC0, 0x80, 0xA3, 0xF5, 1, 'M', W(0), CR})},
    {"restore 100", code({0x9D, 0xF1, W(100), CR})},
    {"run 10", code({0x80, 0x82, 0xF1, W(10), CR})},  // not a line reference: a number
    {"&*lab", code({'&', 0xF5, 3, "Lab", W(0), CR})},
    {"& x", code({'&', 0x83, 2, 'X', 0, CR})},
    {"goto *:", code({0x87, 0xF5, 1, '_', W(0), CR})},
    // User functions: `fn` and `.` take the name that follows at once.
    {"fn sq(2)", code({0xB3, 0xF5, 1, '_', W(0), 0x84, 2, "Sq", 0xF1, W(2), ')', CR})},
    {"fnsq(2)", code({0xB3, 0xF5, 2, "Sq", W(0), '(', 0xF1, W(2), ')', CR})},
    {".sq(2)", code({0xB3, 0xF5, 2, "Sq", W(0), '(', 0xF1, W(2), ')', CR})},
    {"fn*sq", code({0xB3, 0xF5, 2, "Sq", W(0), CR})},
    {"fn=1", code({0xB3, 0xD1, 0xF1, W(1), CR})},
    // Variables: kinds, case of the first letter, padding, the 16-byte cut, absorbed empty brackets.
    {"a", code({0x83, 2, 'A', 0, CR})},
    {"x", code({0x83, 2, 'X', 0, CR})},
    {"abc%", code({0x81, 3, "Abc", CR})},
    {"Ab+AB", code({0x83, 2, "Ab", 0xDD, 0x83, 2, "AB", CR})},
    {"a%(", code({0x82, 2, 'A', 0, CR})},
    {"a(1)", code({0x84, 2, 'A', 0, 0xF1, W(1), ')', CR})},
    {"a#", code({0x85, 2, 'A', 0, CR})},
    {"a#(", code({0x86, 2, 'A', 0, CR})},
    {"a()", code({0x84, 2, 'A', 0, CR})},
    {"a#i", code({0x85, 2, 'A', 0, 0x83, 2, 'I', 0, CR})},
    {"a$ b? c&d_e", code({0x83, 2, "A$", 0x83, 2, "B?", 0x83, 5, "C&d_e", CR})},
    {"abcdefghijklmnopqrst=1", code({0x83, 16, "Abcdefghijklmnop", 0xD1, 0xF1, W(1), CR})},
    {"_", code({'_', 'X', CR})},
    {"_x", code({'_', 'X', CR})},
    {"_X1", code({'_', 'X', 0xF1, W(1), CR})},
    // Shift-JIS: the byte after a lead byte belongs to the name; a lead byte that would be the 16th is
    // dropped with its partner.
    {"a\x81@b", code({0x83, 4, "A\x81@b", CR})},
    {"abcdefghijklmn\x81\x40z", code({0x83, 16, "Abcdefghijklmn\x81\x40", CR})},
    {"abcdefghijklmno\x81\x40:", code({0x83, 15, "Abcdefghijklmno", 0xC0, CR})},
    {"a\x81", code({0x83, 2, "A\x81", CR})},
    {"\x95\x5C", code({0x83, 2, "\x95\x5C", CR})},
    // Control characters other than TAB and NUL are stored as they are.
    {"\x01", code({0x01, CR})},
    {"a\tb", code({0x83, 2, 'A', 0, 0x83, 2, 'B', 0, CR})},
    // A CR ends the text.
    {"a\rb", code({0x83, 2, 'A', 0, CR})},
};

}  // namespace kestra::text::testing
