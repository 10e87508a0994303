/*
 * Holds the four keyword tables and matches source text against them. Compile-time checks prove
 * that each table spells exactly its own token ranges and that all rows of one token stand
 * together. From each table a compile-time index is built: chains of rows grouped by first
 * character, in table order, plus the first spelling of every token. matchKeyword walks the chain
 * for the text's first character and returns the first row that starts the text and passes the
 * boundary rule, so row order decides between overlapping spellings. canonicalSpelling and
 * oneByteSpelling read the first-spelling array.
 */
#include "text/keywords.h"

#include <array>

#include "text/char_class.h"
#include "text/code.h"

namespace kestra::text {
namespace {

// The tables in search order; aliases follow the canonical spelling of their token.
constexpr Keyword kTableA[] = {
    {"goto", tok::kGoto},
    {"go to", tok::kGoto},
    {"gosub", tok::kGosub},
    {"go sub", tok::kGosub},
    {"for", tok::kFor},
    {"to", tok::kTo},
    {"step", tok::kStep},
    {"next", tok::kNext},
    {"if", tok::kIf},
    {"then", tok::kThen},
    {"else", tok::kElse},
    {"while", tok::kWhile},
    {"wend", tok::kWend},
    {"repeat", tok::kRepeat},
    {"until", tok::kUntil},
    {"cancel", tok::kCancel},
    {"return", tok::kReturn},
    {"stop", tok::kStop},
    {"endif", tok::kEndif},
    {"end if", tok::kEndif},
    {"rem", tok::kRem},
    {"'", tok::kRem},
    {"print", tok::kPrint},
    {"?", tok::kPrint},
    {"lprint", tok::kLprint},
    {"l?", tok::kLprint},
    {"read", tok::kRead},
    {"data", tok::kData},
    {"restore", tok::kRestore},
    {"#i", tok::kImagUnit},
    {"word", tok::kWord},
    {"inc", tok::kInc},
    {"dec", tok::kDec},
    {"block", tok::kBlock},
    {"res", tok::kRes},
    {"dim", tok::kDim},
    {"swap", tok::kSwap},
    {"reduce", tok::kReduce},
    {"input", tok::kInput},
    {"clr", tok::kClr},
    {"point", tok::kPoint},
    {"erase", tok::kErase},
    {"nop", tok::kNop},
    {"locate", tok::kLocate},
    {"llocate", tok::kLlocate},
    {"call", tok::kCall},
    {"elseif", tok::kElseif},
    {"elsif", tok::kElseif},
    {"strinput", tok::kStrinput},
    {"fn", tok::kFn},
    {"neg", tok::kNeg},
    {"not", tok::kNot},
    {"jump", tok::kJump},
    {"**", tok::kPower2},
    {"loop", tok::kLoop},
    {"endloop", tok::kEndloop},
    {"end loop", tok::kEndloop},
    {"local", tok::kLocal},
    {"0x", tok::kHex},
    {"eval(", tok::kEval},
    {"end", tok::kEnd},
    {"or", tok::kOr},
    {"and", tok::kAnd},
    {"graph", tok::kGraph},
    {"view", tok::kView},
    {"color", tok::kColor},
    {"window", tok::kWindow},
    {"screen", tok::kScreen},
    {"line", tok::kLine},
    {"pset", tok::kPset},
    {"circle", tok::kCircle},
    {"paint", tok::kPaint},
};
// Table B compares exactly and has no boundary rule, so a two-character operator must come before
// its one-character prefix. The '>' bucket holds ">=", "><", ">" in that order; with ">" first,
// the text ">=" would code as kGt followed by kEq.
constexpr Keyword kTableB[] = {
    {":", tok::kColon},
    {";", tok::kSemicolon},
    {",", tok::kComma},
    {"..", tok::kDotDot},
    {">=", tok::kGe},
    {"=>", tok::kGe},
    {"<=", tok::kLe},
    {"=<", tok::kLe},
    {"<>", tok::kNe},
    {"><", tok::kNe},
    {"=", tok::kEq},
    {">", tok::kGt},
    {"<", tok::kLt},
    {"+", tok::kPlus},
    {"-", tok::kMinus},
    {"//", tok::kRatio},
    {"*", tok::kTimes},
    {"/", tok::kSlash},
    {"@", tok::kAt},
    {"\\", tok::kBackslash},
    {"^", tok::kCaret},
};
// Order matters where one spelling is a prefix of another. "file1(" stands before "file1" because
// "file1" followed by '(' passes the boundary rule. "date" before "date$" works only because '$'
// fails the boundary: for "date$=" the 'd' bucket tries "delete", "dir", then "date", which
// matches four bytes but is refused at '$'; "date$" then matches with length 5.
constexpr Keyword kTableC[] = {
    {"list", tokc::kList},
    {"llist", tokc::kLlist},
    {"run", tokc::kRun},
    {"delete", tokc::kDelete},
    {"renum", tokc::kRenum},
    {"save", tokc::kSave},
    {"load", tokc::kLoad},
    {"asave", tokc::kAsave},
    {"dir", tokc::kDir},
    {"files", tokc::kDir},
    {"vxref", tokc::kVxref},
    {"lvxref", tokc::kLvxref},
    {"vlist", tokc::kVlist},
    {"lvlist", tokc::kLvlist},
    {"system", tokc::kSystem},
    {"new", tokc::kNew},
    {"vchg", tokc::kVchg},
    {"revive", tokc::kRevive},
    {"append", tokc::kAppend},
    {"open", tokc::kOpen},
    {"output", tokc::kOutput},
    {"as", tokc::kAs},
    {"close", tokc::kClose},
    {"set", tokc::kSet},
    {"edit", tokc::kEdit},
    {"kill", tokc::kKill},
    {"date", tokc::kDate},
    {"date$", tokc::kDate},
    {"time", tokc::kTime},
    {"time$", tokc::kTime},
    {"width", tokc::kWidth},
    {"bload", tokc::kBload},
    {"tron", tokc::kTron},
    {"troff", tokc::kTroff},
    {"cont", tokc::kCont},
    {"copy", tokc::kCopy},
    {"freeze", tokc::kFreeze},
    {"xref", tokc::kXref},
    {"lxref", tokc::kLxref},
    {"beep", tokc::kBeep},
    {"ldir", tokc::kLdir},
    {"lfiles", tokc::kLdir},
    {"melt", tokc::kMelt},
    {"free", tokc::kFree},
    {"randomize", tokc::kRandomize},
    {"auto", tokc::kAuto},
    {"useema", tokc::kUseema},
    {"emaword", tokc::kEmaword},
    {"skip", tokc::kSkip},
    {"cls", tokc::kCls},
    {"console", tokc::kConsole},
    {"put", tokc::kPut},
    {"round(", tokc::kRound},
    {"arg(", tokc::kArg},
    {"irnd", tokc::kIrnd},
    {"conj(", tokc::kConj},
    {"re(", tokc::kRe},
    {"im(", tokc::kIm},
    {"sinh(", tokc::kSinh},
    {"cosh(", tokc::kCosh},
    {"combi(", tokc::kCombi},
    {"comb(", tokc::kCombi},
    {"asc(", tokc::kAsc},
    {"right(", tokc::kRight},
    {"right$(", tokc::kRight},
    {"mid(", tokc::kMid},
    {"mid$(", tokc::kMid},
    {"left(", tokc::kLeft},
    {"left$(", tokc::kLeft},
    {"pack(", tokc::kPack},
    {"absmax(", tokc::kAbsmax},
    {"absadd(", tokc::kAbsadd},
    {"abs(", tokc::kAbs},
    {"sgn(", tokc::kSgn},
    {"len(", tokc::kLen},
    {"bit(", tokc::kBit},
    {"gcd(", tokc::kGcd},
    {"sqrt(", tokc::kSqrt},
    {"sqr(", tokc::kSqrt},
    {"isqrt(", tokc::kIsqrt},
    {"isqr(", tokc::kIsqrt},
    {"fix(", tokc::kFix},
    {"kro(", tokc::kKro},
    {"sin(", tokc::kSin},
    {"cos(", tokc::kCos},
    {"exp(", tokc::kExp},
    {"log(", tokc::kLog},
    {"#pi", tokc::kPi},
    {"pai", tokc::kPi},
    {"prm(", tokc::kPrm},
    {"moeb(", tokc::kMoeb},
    {"mob(", tokc::kMoeb},
    {"eul(", tokc::kEul},
    {"prmdiv(", tokc::kPrmdiv},
    {"eof(", tokc::kEof},
    {"chr(", tokc::kChr},
    {"chr$(", tokc::kChr},
    {"file1(", tokc::kFile1Element},
    {"file1", tokc::kFile1},
    {"file2(", tokc::kFile2Element},
    {"file2", tokc::kFile2},
    {"file3(", tokc::kFile3Element},
    {"file3", tokc::kFile3},
    {"modpow(", tokc::kModpow},
    {"modinv(", tokc::kModinv},
    {"int(", tokc::kInt},
    {"alen(", tokc::kAlen},
    {"nxtprm(", tokc::kNxtprm},
    {"max(", tokc::kMax},
    {"min(", tokc::kMin},
    {"sft(", tokc::kSft},
    {"tab(", tokc::kTab},
    {"spc(", tokc::kSpc},
    {"spc$(", tokc::kSpc},
    {"find(", tokc::kFind},
    {"odd(", tokc::kOdd},
    {"even(", tokc::kEven},
    {"and{", tokc::kAndBlock},
    {"and {", tokc::kAndBlock},
    {"or{", tokc::kOrBlock},
    {"or {", tokc::kOrBlock},
    {"!(", tokc::kFactorial},
    {"factorial(", tokc::kFactorial},
    {"rnd", tokc::kRnd},
    {"atan(", tokc::kAtan},
    {"atn(", tokc::kAtan},
    {"using(", tokc::kUsing},
    {"tan(", tokc::kTan},
    {"#e", tokc::kE},
    {"#eps", tokc::kEps},
    {"#euler", tokc::kEuler},
    {"input$(", tokc::kInputChars},
    {"besselj(", tokc::kBesselj},
    {"besseli(", tokc::kBesseli},
    {"pi(", tokc::kPiTimes},
    {"ema(", tokc::kEma},
    {"inkey", tokc::kInkey},
    {"inkey$", tokc::kInkey},
    {"cvr(", tokc::kCvr},
    {"encode(", tokc::kEncode},
    {"decode(", tokc::kDecode},
    {"get", tokc::kGet},
    {"poly(", tokc::kPoly},
    {"str(", tokc::kStr},
    {"str$(", tokc::kStr},
    {"val(", tokc::kVal},
    {"member(", tokc::kMember},
    {"coeff(", tokc::kCoeff},
};
// Folded and boundary-checked like table C. For "pokew 10" the 'p' bucket first tries "poke",
// which is refused because 'w' follows; "pokew" then matches with length 5.
constexpr Keyword kTableD[] = {
    {"key", tokd::kKey},
    {"out", tokd::kOut},
    {"defseg", tokd::kDefseg},
    {"poke", tokd::kPoke},
    {"pokew", tokd::kPokew},
    {"gsave", tokd::kGsave},
    {"gload", tokd::kGload},
    {"gprint", tokd::kGprint},
    {"g?", tokd::kGprint},
    {"glocate", tokd::kGlocate},
    {"gsize", tokd::kGsize},
    {"gcolor", tokd::kGcolor},
    {"roll", tokd::kRoll},
    {"on", tokd::kOn},
    {"error", tokd::kError},
    {"pokes", tokd::kPokes},
    {"rename", tokd::kRename},
    {"help", tokd::kHelp},
    {"modulus", tokd::kModulus},
    {"doscmd", tokd::kDoscmd},
    {"pause", tokd::kPause},
    {"school", tokd::kSchool},
    {"dot(", tokd::kDot},
    {"instr(", tokd::kInstr},
    {"instr2(", tokd::kInstr2},
    {"find2(", tokd::kFind2},
    {"num(", tokd::kNum},
    {"den(", tokd::kDen},
    {"posx", tokd::kPosx},
    {"posy", tokd::kPosy},
    {"hex(", tokd::kHex},
    {"hex$(", tokd::kHex},
    {"upper(", tokd::kUpper},
    {"lower(", tokd::kLower},
    {"inp(", tokd::kInp},
    {"type(", tokd::kType},
    {"attrib(", tokd::kAttrib},
    {"varptr(", tokd::kVarptr},
    {"keyscan", tokd::kKeyscan},
    {"zenkaku(", tokd::kZenkaku},
    {"hankaku(", tokd::kHankaku},
    {"cutspc(", tokd::kCutspc},
    {"cutlspc(", tokd::kCutlspc},
    {"mapx(", tokd::kMapx},
    {"mapy(", tokd::kMapy},
    {"peek(", tokd::kPeek},
    {"peekw(", tokd::kPeekw},
    {"gposx", tokd::kGposx},
    {"gposy", tokd::kGposy},
    {"exist(", tokd::kExist},
    {"deg(", tokd::kDeg},
    {"diff(", tokd::kDiff},
    {"monic(", tokd::kMonic},
    {"lcoeff(", tokd::kLcoeff},
    {"ccoeff(", tokd::kCcoeff},
    {"modmul(", tokd::kModmul},
    {"version", tokd::kVersion},
    {"peeks(", tokd::kPeeks},
    {"lcm(", tokd::kLcm},
    {"getenv(", tokd::kGetenv},
    {"modsqrt(", tokd::kModsqrt},
    {"#xmax", tokd::kXmax},
    {"#ymax", tokd::kYmax},
    {"bitor(", tokd::kBitor},
    {"bitand(", tokd::kBitand},
    {"bitxor(", tokd::kBitxor},
    {"bitset(", tokd::kBitset},
    {"bitreset(", tokd::kBitreset},
    {"bitreverse(", tokd::kBitreverse},
    {"bitcount(", tokd::kBitcount},
    {"gxxfer(", tokd::kGxxfer},
    {"gyxfer(", tokd::kGyxfer},
    {"floor(", tokd::kFloor},
    {"ceil(", tokd::kCeil},
};

// The tokens each table spells, as ranges; the tokens inside them coded without a spelling are
// listed apart. Checked below against the rows, so a token named in code.h cannot lack its row.
struct TokenRange {
  // Both bounds are inclusive, so {kCaret, kCaret} covers the single token kCaret.
  std::uint8_t first;
  std::uint8_t last;
};
// Table A's tokens form two runs; a row carrying a token outside both runs fails the check below.
constexpr TokenRange kRangesA[] = {{tok::kGoto, tok::kEnd}, {tok::kAnd, tok::kLastTableA}};
// These tokens lie inside kRangesA but no row may carry them, since spellsExactly clears them from
// the expected set.
constexpr std::uint8_t kUnspelledA[] = {tok::kElseifCondition, tok::kTableD, tok::kEvalEnd};
constexpr TokenRange kRangesB[] = {{tok::kColon, tok::kDotDot}, {tok::kEq, tok::kNe}, {tok::kPlus, tok::kMinus},
                                   {tok::kTimes, tok::kRatio}, {tok::kCaret, tok::kCaret}};
// Every token from kList through kCoeff needs a row in table C.
constexpr TokenRange kRangesC[] = {{tokc::kList, tokc::kCoeff}};
constexpr TokenRange kRangesD[] = {{tokd::kKey, tokd::kSchool}, {tokd::kFirstFunction, tokd::kCeil}};

/// True when the rows spell every token of `ranges` but `unspelled`, and no other.
constexpr bool spellsExactly(std::span<const Keyword> rows, std::span<const TokenRange> ranges,
                             std::span<const std::uint8_t> unspelled) {
  std::array<bool, 256> expected{};
  for (const TokenRange& r : ranges) {
    // The counter is unsigned rather than uint8_t, so a range ending at 0xFF stops instead of
    // wrapping around forever.
    for (unsigned t = r.first; t <= r.last; ++t) expected[t] = true;
  }
  // Unspelled tokens are cleared after all ranges are set, so they take precedence over a range
  // that covers them.
  for (const std::uint8_t t : unspelled) expected[t] = false;
  std::array<bool, 256> spelled{};
  for (const Keyword& k : rows) spelled[k.token] = true;
  // Comparing the whole arrays catches both cases: a token in a range with no row (expected only)
  // and a row for a token outside every range (spelled only).
  return spelled == expected;
}

/// True when the rows of one token stand together (aliases right after the canonical spelling),
/// so a token claimed twice apart is caught.
constexpr bool aliasesStandTogether(std::span<const Keyword> rows) {
  std::array<bool, 256> seen{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::uint8_t t = rows[i].token;
    // seen[t] is false for row 0, so rows[i - 1] is read only when i is at least 1. For the tokens
    // kGoto, kGoto, kGosub, kGoto, row 3 finds kGoto already seen with kGosub before it, and the
    // check returns false.
    if (seen[t] && rows[i - 1].token != t) return false;
    seen[t] = true;
  }
  return true;
}

// A mismatch stops the build, so adding a token to a range without a row, or a row outside the
// ranges, cannot compile.
static_assert(spellsExactly(kTableA, kRangesA, kUnspelledA) && aliasesStandTogether(kTableA));
static_assert(spellsExactly(kTableB, kRangesB, {}) && aliasesStandTogether(kTableB));
static_assert(spellsExactly(kTableC, kRangesC, {}) && aliasesStandTogether(kTableC));
static_assert(spellsExactly(kTableD, kRangesD, {}) && aliasesStandTogether(kTableD));

// Marks an empty bucket or the end of a chain. Row indices stay below it because makeIndex
// requires fewer than 255 rows.
constexpr std::uint8_t kNoEntry = 0xFF;

// Entries bucketed by first character, keeping table order within a bucket: two entries with
// different first characters never match the same text, so the first match stays the same.
struct TableIndex {
  // Row index of the first row in each bucket, keyed by the first byte of the spelling; kNoEntry
  // when no row starts with that byte.
  std::array<std::uint8_t, 128> head{};
  // For each row index, the index of the next row in the same bucket.
  std::array<std::uint8_t, 256> next{};
  // First spelling of each token, by token value; empty when no row carries the token.
  std::array<std::string_view, 256> canonical{};
};

template <std::size_t N>
constexpr TableIndex makeIndex(const Keyword (&table)[N]) {
  // Indices are stored in bytes and 0xFF ends a chain, so a table of 255 rows or more fails to
  // compile.
  static_assert(N < kNoEntry);
  TableIndex index;
  index.head.fill(kNoEntry);
  index.next.fill(kNoEntry);
  // The last row appended to each bucket so far; each new row is linked behind it, which keeps
  // table order inside the bucket.
  std::array<std::uint8_t, 128> tail{};
  tail.fill(kNoEntry);
  for (std::size_t i = 0; i < N; ++i) {
    // Every shown spelling has at least one byte and that byte is below 0x80, so it can index
    // head.
    const auto first = static_cast<std::uint8_t>(table[i].spelling[0]);
    if (tail[first] == kNoEntry) {
      index.head[first] = static_cast<std::uint8_t>(i);
    } else {
      index.next[tail[first]] = static_cast<std::uint8_t>(i);
    }
    tail[first] = static_cast<std::uint8_t>(i);
    // Only the first row of a token sets its spelling, so "goto" stays canonical rather than "go
    // to".
    if (index.canonical[table[i].token].empty()) index.canonical[table[i].token] = table[i].spelling;
  }
  return index;
}

// The indexes are built during compilation, so matching needs no start-up step.
constexpr TableIndex kIndexA = makeIndex(kTableA);
constexpr TableIndex kIndexB = makeIndex(kTableB);
constexpr TableIndex kIndexC = makeIndex(kTableC);
constexpr TableIndex kIndexD = makeIndex(kTableD);

struct TableView {
  std::span<const Keyword> entries;
  const TableIndex& index;
};

// Table D falls out of the switch and is served by the final return.
constexpr TableView view(KeywordTable table) {
  switch (table) {
    case KeywordTable::A: return {kTableA, kIndexA};
    case KeywordTable::B: return {kTableB, kIndexB};
    case KeywordTable::C: return {kTableC, kIndexC};
    case KeywordTable::D: break;
  }
  return {kTableD, kIndexD};
}

// Characters that may not directly follow a spelling that needs a boundary.
bool failsBoundary(std::uint8_t c) { return c == '$' || c == '{' || isAlphanumeric(c); }

}  // namespace

std::span<const Keyword> keywords(KeywordTable table) { return view(table).entries; }

KeywordMatch matchKeyword(KeywordTable table, std::string_view text) {
  // Length 0 makes the result test false.
  if (text.empty()) return {};
  // Only table B is case-sensitive.
  const bool folded = table != KeywordTable::B;
  const auto first = static_cast<std::uint8_t>(text[0]);
  // Spellings are lower case, so the text's first byte is folded before picking the bucket:
  // "PRINT" looks in the 'p' bucket.
  const std::uint8_t key = folded ? toLower(first) : first;
  // head has only 128 slots; a first byte of 0x80 or above, such as a double-byte lead, has no
  // bucket and matches nothing.
  if (key >= 0x80) return {};
  const TableView tv = view(table);
  for (std::uint8_t i = tv.index.head[key]; i != kNoEntry; i = tv.index.next[i]) {
    const Keyword& entry = tv.entries[i];
    const std::string_view sp = entry.spelling;
    // A spelling longer than the remaining text cannot match; skipping it also keeps text[j] in
    // range below.
    if (sp.size() > text.size()) continue;
    // Byte 0 already matched through the bucket, so the comparison starts at byte 1.
    std::size_t j = 1;
    while (j < sp.size()) {
      const auto c = static_cast<std::uint8_t>(text[j]);
      if ((folded ? toLower(c) : c) != static_cast<std::uint8_t>(sp[j])) break;
      ++j;
    }
    if (j < sp.size()) continue;
    if (folded) {
      const char last = sp.back();
      // Such spellings match whatever follows them: "fnx" matches "fn" with length 2, while
      // "printx" is refused as "print".
      const bool standsAtOnce =
          last == '(' || last == '{' || (table == KeywordTable::A && entry.token == tok::kFn);
      // When the spelling reaches the end of the text, the boundary test is skipped, so the end
      // counts as a boundary.
      if (!standsAtOnce && sp.size() < text.size() &&
          failsBoundary(static_cast<std::uint8_t>(text[sp.size()]))) {
        continue;
      }
    }
    // The first row that passes wins. For "end if" the 'e' bucket tries "else", "endif" and then
    // "end if", which matches with length 6; the plain "end" comes later in the bucket and would
    // otherwise match, since a space passes the boundary.
    return {entry.token, static_cast<std::uint8_t>(sp.size())};
  }
  return {};
}

std::string_view canonicalSpelling(KeywordTable table, std::uint8_t token) {
  return view(table).index.canonical[token];
}

std::string_view oneByteSpelling(std::uint8_t token) {
  // Table A is consulted first; table B is read only when A has no spelling for the token.
  const std::string_view a = kIndexA.canonical[token];
  return a.empty() ? kIndexB.canonical[token] : a;
}

}  // namespace kestra::text
