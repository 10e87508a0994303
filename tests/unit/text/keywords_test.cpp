/*
 * Checks the four keyword tables against listings written as text. It covers their order and
 * tokens, which spelling of a token is canonical, that the tokenizer codes each spelling to its
 * token, and where matchKeyword lets a keyword end. The listings are parsed into one entry per
 * spelling, with the first spelling of each token marked canonical. Table C and D tokens are
 * expected behind their prefix byte.
 */
#include "text/keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/text/code_bytes.h"

namespace kestra::text {
namespace {

using namespace testing;

// The tables as entries "0xTT spelling; alias; ..." joined by " · ", in search order.
constexpr const char* kExpectedA =
    "0x87 goto; go to · 0x88 gosub; go sub · 0x89 for · 0x8A to · 0x8B step · 0x8C next · 0x8D if · "
    "0x8E then · 0x8F else · 0x90 while · 0x91 wend · 0x92 repeat · 0x93 until · 0x94 cancel · "
    "0x95 return · 0x96 stop · 0x97 endif; end if · 0x98 rem; ' · 0x99 print; ? · 0x9A lprint; l? · "
    "0x9B read · 0x9C data · 0x9D restore · 0x9E #i · 0x9F word · 0xA0 inc · 0xA1 dec · 0xA2 block · "
    "0xA3 res · 0xA4 dim · 0xA5 swap · 0xA6 reduce · 0xA7 input · 0xA8 clr · 0xA9 point · "
    "0xAA erase · 0xAB nop · 0xAC locate · 0xAD llocate · 0xAE call · 0xAF elseif; elsif · "
    "0xB1 strinput · 0xB3 fn · 0xB4 neg · 0xB5 not · 0xB6 jump · 0xB7 ** · 0xB8 loop · "
    "0xB9 endloop; end loop · 0xBA local · 0xBB 0x · 0xBC eval( · 0xBF end · 0xBE or · 0xC5 and · "
    "0xC6 graph · 0xC7 view · 0xC8 color · 0xC9 window · 0xCA screen · 0xCB line · 0xCC pset · "
    "0xCD circle · 0xCE paint";
// Two-character operators such as >= come before = and > in this order, and =< and >< are aliases.
constexpr const char* kExpectedB =
    "0xC0 : · 0xC1 ; · 0xC2 , · 0xC3 .. · 0xD3 >=; => · 0xD5 <=; =< · 0xD6 <>; >< · 0xD1 = · "
    "0xD2 > · 0xD4 < · 0xDD + · 0xDE - · 0xE9 // · 0xE5 * · 0xE6 / · 0xE7 @ · 0xE8 \\ · 0xEF ^";
// Spellings ending in ( include the parenthesis. When coded, each token follows tok::kTableC.
constexpr const char* kExpectedC =
    "0x80 list · 0x81 llist · 0x82 run · 0x83 delete · 0x84 renum · 0x85 save · 0x86 load · "
    "0x87 asave · 0x88 dir; files · 0x89 vxref · 0x8A lvxref · 0x8B vlist · 0x8C lvlist · "
    "0x8D system · 0x8E new · 0x8F vchg · 0x90 revive · 0x91 append · 0x92 open · 0x93 output · "
    "0x94 as · 0x95 close · 0x96 set · 0x97 edit · 0x98 kill · 0x99 date; date$ · 0x9A time; time$ · "
    "0x9B width · 0x9C bload · 0x9D tron · 0x9E troff · 0x9F cont · 0xA0 copy · 0xA1 freeze · "
    "0xA2 xref · 0xA3 lxref · 0xA4 beep · 0xA5 ldir; lfiles · 0xA6 melt · 0xA7 free · "
    "0xA8 randomize · 0xA9 auto · 0xAA useema · 0xAB emaword · 0xAC skip · 0xAD cls · 0xAE console · "
    "0xAF put · 0xB0 round( · 0xB1 arg( · 0xB2 irnd · 0xB3 conj( · 0xB4 re( · 0xB5 im( · "
    "0xB6 sinh( · 0xB7 cosh( · 0xB8 combi(; comb( · 0xB9 asc( · 0xBA right(; right$( · "
    "0xBB mid(; mid$( · 0xBC left(; left$( · 0xBD pack( · 0xBE absmax( · 0xBF absadd( · 0xC0 abs( · "
    "0xC1 sgn( · 0xC2 len( · 0xC3 bit( · 0xC4 gcd( · 0xC5 sqrt(; sqr( · 0xC6 isqrt(; isqr( · "
    "0xC7 fix( · 0xC8 kro( · 0xC9 sin( · 0xCA cos( · 0xCB exp( · 0xCC log( · 0xCD #pi; pai · "
    "0xCE prm( · 0xCF moeb(; mob( · 0xD0 eul( · 0xD1 prmdiv( · 0xD2 eof( · 0xD3 chr(; chr$( · "
    "0xD4 file1( · 0xD5 file1 · 0xD6 file2( · 0xD7 file2 · 0xD8 file3( · 0xD9 file3 · 0xDA modpow( · "
    "0xDB modinv( · 0xDC int( · 0xDD alen( · 0xDE nxtprm( · 0xDF max( · 0xE0 min( · 0xE1 sft( · "
    "0xE2 tab( · 0xE3 spc(; spc$( · 0xE4 find( · 0xE5 odd( · 0xE6 even( · 0xE7 and{; and { · "
    "0xE8 or{; or { · 0xE9 !(; factorial( · 0xEA rnd · 0xEB atan(; atn( · 0xEC using( · 0xED tan( · "
    "0xEE #e · 0xEF #eps · 0xF0 #euler · 0xF1 input$( · 0xF2 besselj( · 0xF3 besseli( · 0xF4 pi( · "
    "0xF5 ema( · 0xF6 inkey; inkey$ · 0xF7 cvr( · 0xF8 encode( · 0xF9 decode( · 0xFA get · "
    "0xFB poly( · 0xFC str(; str$( · 0xFD val( · 0xFE member( · 0xFF coeff(";
// Two token runs, 0x80 to 0x94 and 0xC0 to 0xF2, coded behind tok::kTableD.
constexpr const char* kExpectedD =
    "0x80 key · 0x81 out · 0x82 defseg · 0x83 poke · 0x84 pokew · 0x85 gsave · 0x86 gload · "
    "0x87 gprint; g? · 0x88 glocate · 0x89 gsize · 0x8A gcolor · 0x8B roll · 0x8C on · 0x8D error · "
    "0x8E pokes · 0x8F rename · 0x90 help · 0x91 modulus · 0x92 doscmd · 0x93 pause · 0x94 school · "
    "0xC0 dot( · 0xC1 instr( · 0xC2 instr2( · 0xC3 find2( · 0xC4 num( · 0xC5 den( · 0xC6 posx · "
    "0xC7 posy · 0xC8 hex(; hex$( · 0xC9 upper( · 0xCA lower( · 0xCB inp( · 0xCC type( · "
    "0xCD attrib( · 0xCE varptr( · 0xCF keyscan · 0xD0 zenkaku( · 0xD1 hankaku( · 0xD2 cutspc( · "
    "0xD3 cutlspc( · 0xD4 mapx( · 0xD5 mapy( · 0xD6 peek( · 0xD7 peekw( · 0xD8 gposx · 0xD9 gposy · "
    "0xDA exist( · 0xDB deg( · 0xDC diff( · 0xDD monic( · 0xDE lcoeff( · 0xDF ccoeff( · "
    "0xE0 modmul( · 0xE1 version · 0xE2 peeks( · 0xE3 lcm( · 0xE4 getenv( · 0xE5 modsqrt( · "
    "0xE6 #xmax · 0xE7 #ymax · 0xE8 bitor( · 0xE9 bitand( · 0xEA bitxor( · 0xEB bitset( · "
    "0xEC bitreset( · 0xED bitreverse( · 0xEE bitcount( · 0xEF gxxfer( · 0xF0 gyxfer( · "
    "0xF1 floor( · 0xF2 ceil(";

struct Entry {
  std::string spelling;
  std::uint8_t token;
  bool canonical;  // first spelling of its token
};

// Splits the listing into entries, reads each entry's hex token and then its spellings, and makes
// one Entry per spelling.
std::vector<Entry> parse(std::string_view text) {
  std::vector<Entry> entries;
  constexpr std::string_view kSeparator = " · ";
  while (!text.empty()) {
    // The last entry has no separator after it, so find returns npos and min clamps the end to the
    // text's size.
    const std::size_t end = std::min(text.find(kSeparator), text.size());
    std::string_view item = text.substr(0, end);
    // Clamped so the last entry does not remove past the end.
    text.remove_prefix(std::min(end + kSeparator.size(), text.size()));
    // Characters 2 and 3 are the hex digits after "0x". remove_prefix(5) then drops "0xTT" and its
    // blank, leaving the spellings.
    const auto token = static_cast<std::uint8_t>(std::stoi(std::string(item.substr(2, 2)), nullptr, 16));
    item.remove_prefix(5);
    bool first = true;
    while (true) {
      const std::size_t semi = item.find("; ");
      // For the last spelling semi is npos, and substr takes the rest of the item.
      entries.push_back({std::string(item.substr(0, semi)), token, first});
      first = false;
      if (semi == std::string_view::npos) break;
      item.remove_prefix(semi + 2);
    }
  }
  return entries;
}

struct TableCase {
  KeywordTable table;
  const char* expected;
  std::vector<std::uint8_t> prefix;  // bytes coded before the token
};

const TableCase kTables[] = {
    {KeywordTable::A, kExpectedA, {}},
    {KeywordTable::B, kExpectedB, {}},
    {KeywordTable::C, kExpectedC, {tok::kTableC}},
    {KeywordTable::D, kExpectedD, {tok::kTableD}},
};

TEST(Keywords, TablesHoldEveryEntryInSearchOrder) {
  for (const TableCase& t : kTables) {
    const std::vector<Entry> expected = parse(t.expected);
    const auto actual = keywords(t.table);
    // ASSERT stops on a size mismatch, before indexing past the end. Entries are compared by
    // position because the listing is in search order.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(actual[i].spelling, expected[i].spelling) << i;
      EXPECT_EQ(actual[i].token, expected[i].token) << expected[i].spelling;
    }
  }
}

TEST(Keywords, CanonicalSpellingIsTheFirstOfItsToken) {
  for (const TableCase& t : kTables) {
    for (const Entry& e : parse(t.expected)) {
      if (e.canonical) EXPECT_EQ(canonicalSpelling(t.table, e.token), e.spelling);
      // For the one-byte tables A and B, oneByteSpelling must agree with the canonical spelling of
      // every token.
      if (t.table == KeywordTable::A || t.table == KeywordTable::B) {
        EXPECT_EQ(oneByteSpelling(e.token), canonicalSpelling(t.table, e.token)) << e.spelling;
      }
    }
  }
  EXPECT_EQ(canonicalSpelling(KeywordTable::A, 0x97), "endif");
  EXPECT_EQ(canonicalSpelling(KeywordTable::A, 0xB9), "endloop");
  EXPECT_EQ(canonicalSpelling(KeywordTable::C, 0x88), "dir");
  // These tokens and 0xC4, which is in neither table A nor B, have no one-byte spelling.
  EXPECT_EQ(oneByteSpelling(tok::kElseifCondition), "");
  EXPECT_EQ(oneByteSpelling(tok::kEvalEnd), "");
  EXPECT_EQ(oneByteSpelling(0xC4), "");
}

// Every spelling, typed in any case and followed by a blank, codes to its token, except the two
// aliases with a blank inside that table A's `and` and `or` always take first.
TEST(Keywords, EverySpellingCodesToItsToken) {
  for (const TableCase& t : kTables) {
    for (const Entry& e : parse(t.expected)) {
      Bytes expected = t.prefix;
      expected.push_back(e.token);
      // The expected bytes become only table A's one-byte kAnd or kOr, without the table C prefix.
      if (e.spelling == "and {" || e.spelling == "or {") {
        expected = {e.spelling == "and {" ? tok::kAnd : tok::kOr};
      }
      for (bool upper : {false, true}) {
        std::string text = e.spelling;
        if (upper) {
          for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
        // true codes the text as a statement, so no line number is expected. The trailing blank
        // gives each spelling a boundary after it.
        const Coded got = codeText(text + " ", true);
        ASSERT_FALSE(got.raised) << text;
        ASSERT_GE(got.bytes.size(), expected.size()) << text;
        // Only the leading bytes are compared, since the coded blank and line end follow the
        // token.
        EXPECT_EQ(hexDump(Bytes(got.bytes.begin(), got.bytes.begin() + static_cast<std::ptrdiff_t>(expected.size()))),
                  hexDump(expected))
            << text;
      }
    }
  }
}

TEST(Keywords, MatchFollowsTheBoundaryRule) {
  struct Case {
    KeywordTable table;
    const char* text;
    std::uint8_t token;  // 0: no match
    std::uint8_t length;
  };
  // After print, a letter, $ or { stops the match, while (, : or the end of the text allows it.
  // fnx still matches fn. Two blanks or a tab inside go to give no match. end ifx falls back to
  // end with length 3. Table B needs no boundary, so =<x matches two bytes.
  const Case cases[] = {
      {KeywordTable::A, "printx", 0, 0},      {KeywordTable::A, "print(", 0x99, 5},
      {KeywordTable::A, "print$", 0, 0},      {KeywordTable::A, "print{", 0, 0},
      {KeywordTable::A, "print", 0x99, 5},    {KeywordTable::A, "PrInT:", 0x99, 5},
      {KeywordTable::A, "fnx", 0xB3, 2},      {KeywordTable::A, "go  to", 0, 0},
      {KeywordTable::A, "go\tto", 0, 0},      {KeywordTable::A, "end ifx", 0xBF, 3},
      {KeywordTable::A, "end if:", 0x97, 6},  {KeywordTable::A, "and{", 0, 0},
      {KeywordTable::C, "and{", 0xE7, 4},     {KeywordTable::C, "date$", 0x99, 5},
      {KeywordTable::C, "sin(", 0xC9, 4},     {KeywordTable::C, "#eps", 0xEF, 4},
      {KeywordTable::C, "#e", 0xEE, 2},       {KeywordTable::B, ">=", 0xD3, 2},
      {KeywordTable::B, "=<x", 0xD5, 2},      {KeywordTable::B, "a", 0, 0},
      {KeywordTable::B, "..a", 0xC3, 2},      {KeywordTable::D, "pokes", 0x8E, 5},
      {KeywordTable::D, "\x81", 0, 0},        {KeywordTable::A, "", 0, 0},
  };
  for (const Case& c : cases) {
    // A token of 0 with length 0 means no match, as for the empty text and the non-text byte in
    // table D.
    const KeywordMatch m = matchKeyword(c.table, c.text);
    EXPECT_EQ(m.token, c.token) << c.text;
    EXPECT_EQ(m.length, c.length) << c.text;
  }
}

}  // namespace
}  // namespace kestra::text
