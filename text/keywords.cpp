#include "text/keywords.h"

#include <array>

#include "text/char_class.h"
#include "text/code.h"

namespace kestra::text {
namespace {

// The tables in search order; aliases follow the canonical spelling of their token.
constexpr Keyword kTableA[] = {
    {"goto", 0x87},
    {"go to", 0x87},
    {"gosub", 0x88},
    {"go sub", 0x88},
    {"for", 0x89},
    {"to", 0x8A},
    {"step", 0x8B},
    {"next", 0x8C},
    {"if", 0x8D},
    {"then", 0x8E},
    {"else", 0x8F},
    {"while", 0x90},
    {"wend", 0x91},
    {"repeat", 0x92},
    {"until", 0x93},
    {"cancel", 0x94},
    {"return", 0x95},
    {"stop", 0x96},
    {"endif", 0x97},
    {"end if", 0x97},
    {"rem", 0x98},
    {"'", 0x98},
    {"print", 0x99},
    {"?", 0x99},
    {"lprint", 0x9A},
    {"l?", 0x9A},
    {"read", 0x9B},
    {"data", 0x9C},
    {"restore", 0x9D},
    {"#i", 0x9E},
    {"word", 0x9F},
    {"inc", 0xA0},
    {"dec", 0xA1},
    {"block", 0xA2},
    {"res", 0xA3},
    {"dim", 0xA4},
    {"swap", 0xA5},
    {"reduce", 0xA6},
    {"input", 0xA7},
    {"clr", 0xA8},
    {"point", 0xA9},
    {"erase", 0xAA},
    {"nop", 0xAB},
    {"locate", 0xAC},
    {"llocate", 0xAD},
    {"call", 0xAE},
    {"elseif", 0xAF},
    {"elsif", 0xAF},
    {"strinput", 0xB1},
    {"fn", 0xB3},
    {"neg", 0xB4},
    {"not", 0xB5},
    {"jump", 0xB6},
    {"**", 0xB7},
    {"loop", 0xB8},
    {"endloop", 0xB9},
    {"end loop", 0xB9},
    {"local", 0xBA},
    {"0x", 0xBB},
    {"eval(", 0xBC},
    {"end", 0xBF},
    {"or", 0xBE},
    {"and", 0xC5},
    {"graph", 0xC6},
    {"view", 0xC7},
    {"color", 0xC8},
    {"window", 0xC9},
    {"screen", 0xCA},
    {"line", 0xCB},
    {"pset", 0xCC},
    {"circle", 0xCD},
    {"paint", 0xCE},
};
constexpr Keyword kTableB[] = {
    {":", 0xC0},
    {";", 0xC1},
    {",", 0xC2},
    {"..", 0xC3},
    {">=", 0xD3},
    {"=>", 0xD3},
    {"<=", 0xD5},
    {"=<", 0xD5},
    {"<>", 0xD6},
    {"><", 0xD6},
    {"=", 0xD1},
    {">", 0xD2},
    {"<", 0xD4},
    {"+", 0xDD},
    {"-", 0xDE},
    {"//", 0xE9},
    {"*", 0xE5},
    {"/", 0xE6},
    {"@", 0xE7},
    {"\\", 0xE8},
    {"^", 0xEF},
};
constexpr Keyword kTableC[] = {
    {"list", 0x80},
    {"llist", 0x81},
    {"run", 0x82},
    {"delete", 0x83},
    {"renum", 0x84},
    {"save", 0x85},
    {"load", 0x86},
    {"asave", 0x87},
    {"dir", 0x88},
    {"files", 0x88},
    {"vxref", 0x89},
    {"lvxref", 0x8A},
    {"vlist", 0x8B},
    {"lvlist", 0x8C},
    {"system", 0x8D},
    {"new", 0x8E},
    {"vchg", 0x8F},
    {"revive", 0x90},
    {"append", 0x91},
    {"open", 0x92},
    {"output", 0x93},
    {"as", 0x94},
    {"close", 0x95},
    {"set", 0x96},
    {"edit", 0x97},
    {"kill", 0x98},
    {"date", 0x99},
    {"date$", 0x99},
    {"time", 0x9A},
    {"time$", 0x9A},
    {"width", 0x9B},
    {"bload", 0x9C},
    {"tron", 0x9D},
    {"troff", 0x9E},
    {"cont", 0x9F},
    {"copy", 0xA0},
    {"freeze", 0xA1},
    {"xref", 0xA2},
    {"lxref", 0xA3},
    {"beep", 0xA4},
    {"ldir", 0xA5},
    {"lfiles", 0xA5},
    {"melt", 0xA6},
    {"free", 0xA7},
    {"randomize", 0xA8},
    {"auto", 0xA9},
    {"useema", 0xAA},
    {"emaword", 0xAB},
    {"skip", 0xAC},
    {"cls", 0xAD},
    {"console", 0xAE},
    {"put", 0xAF},
    {"round(", 0xB0},
    {"arg(", 0xB1},
    {"irnd", 0xB2},
    {"conj(", 0xB3},
    {"re(", 0xB4},
    {"im(", 0xB5},
    {"sinh(", 0xB6},
    {"cosh(", 0xB7},
    {"combi(", 0xB8},
    {"comb(", 0xB8},
    {"asc(", 0xB9},
    {"right(", 0xBA},
    {"right$(", 0xBA},
    {"mid(", 0xBB},
    {"mid$(", 0xBB},
    {"left(", 0xBC},
    {"left$(", 0xBC},
    {"pack(", 0xBD},
    {"absmax(", 0xBE},
    {"absadd(", 0xBF},
    {"abs(", 0xC0},
    {"sgn(", 0xC1},
    {"len(", 0xC2},
    {"bit(", 0xC3},
    {"gcd(", 0xC4},
    {"sqrt(", 0xC5},
    {"sqr(", 0xC5},
    {"isqrt(", 0xC6},
    {"isqr(", 0xC6},
    {"fix(", 0xC7},
    {"kro(", 0xC8},
    {"sin(", 0xC9},
    {"cos(", 0xCA},
    {"exp(", 0xCB},
    {"log(", 0xCC},
    {"#pi", 0xCD},
    {"pai", 0xCD},
    {"prm(", 0xCE},
    {"moeb(", 0xCF},
    {"mob(", 0xCF},
    {"eul(", 0xD0},
    {"prmdiv(", 0xD1},
    {"eof(", 0xD2},
    {"chr(", 0xD3},
    {"chr$(", 0xD3},
    {"file1(", 0xD4},
    {"file1", 0xD5},
    {"file2(", 0xD6},
    {"file2", 0xD7},
    {"file3(", 0xD8},
    {"file3", 0xD9},
    {"modpow(", 0xDA},
    {"modinv(", 0xDB},
    {"int(", 0xDC},
    {"alen(", 0xDD},
    {"nxtprm(", 0xDE},
    {"max(", 0xDF},
    {"min(", 0xE0},
    {"sft(", 0xE1},
    {"tab(", 0xE2},
    {"spc(", 0xE3},
    {"spc$(", 0xE3},
    {"find(", 0xE4},
    {"odd(", 0xE5},
    {"even(", 0xE6},
    {"and{", 0xE7},
    {"and {", 0xE7},
    {"or{", 0xE8},
    {"or {", 0xE8},
    {"!(", 0xE9},
    {"factorial(", 0xE9},
    {"rnd", 0xEA},
    {"atan(", 0xEB},
    {"atn(", 0xEB},
    {"using(", 0xEC},
    {"tan(", 0xED},
    {"#e", 0xEE},
    {"#eps", 0xEF},
    {"#euler", 0xF0},
    {"input$(", 0xF1},
    {"besselj(", 0xF2},
    {"besseli(", 0xF3},
    {"pi(", 0xF4},
    {"ema(", 0xF5},
    {"inkey", 0xF6},
    {"inkey$", 0xF6},
    {"cvr(", 0xF7},
    {"encode(", 0xF8},
    {"decode(", 0xF9},
    {"get", 0xFA},
    {"poly(", 0xFB},
    {"str(", 0xFC},
    {"str$(", 0xFC},
    {"val(", 0xFD},
    {"member(", 0xFE},
    {"coeff(", 0xFF},
};
constexpr Keyword kTableD[] = {
    {"key", 0x80},
    {"out", 0x81},
    {"defseg", 0x82},
    {"poke", 0x83},
    {"pokew", 0x84},
    {"gsave", 0x85},
    {"gload", 0x86},
    {"gprint", 0x87},
    {"g?", 0x87},
    {"glocate", 0x88},
    {"gsize", 0x89},
    {"gcolor", 0x8A},
    {"roll", 0x8B},
    {"on", 0x8C},
    {"error", 0x8D},
    {"pokes", 0x8E},
    {"rename", 0x8F},
    {"help", 0x90},
    {"modulus", 0x91},
    {"doscmd", 0x92},
    {"pause", 0x93},
    {"school", 0x94},
    {"dot(", 0xC0},
    {"instr(", 0xC1},
    {"instr2(", 0xC2},
    {"find2(", 0xC3},
    {"num(", 0xC4},
    {"den(", 0xC5},
    {"posx", 0xC6},
    {"posy", 0xC7},
    {"hex(", 0xC8},
    {"hex$(", 0xC8},
    {"upper(", 0xC9},
    {"lower(", 0xCA},
    {"inp(", 0xCB},
    {"type(", 0xCC},
    {"attrib(", 0xCD},
    {"varptr(", 0xCE},
    {"keyscan", 0xCF},
    {"zenkaku(", 0xD0},
    {"hankaku(", 0xD1},
    {"cutspc(", 0xD2},
    {"cutlspc(", 0xD3},
    {"mapx(", 0xD4},
    {"mapy(", 0xD5},
    {"peek(", 0xD6},
    {"peekw(", 0xD7},
    {"gposx", 0xD8},
    {"gposy", 0xD9},
    {"exist(", 0xDA},
    {"deg(", 0xDB},
    {"diff(", 0xDC},
    {"monic(", 0xDD},
    {"lcoeff(", 0xDE},
    {"ccoeff(", 0xDF},
    {"modmul(", 0xE0},
    {"version", 0xE1},
    {"peeks(", 0xE2},
    {"lcm(", 0xE3},
    {"getenv(", 0xE4},
    {"modsqrt(", 0xE5},
    {"#xmax", 0xE6},
    {"#ymax", 0xE7},
    {"bitor(", 0xE8},
    {"bitand(", 0xE9},
    {"bitxor(", 0xEA},
    {"bitset(", 0xEB},
    {"bitreset(", 0xEC},
    {"bitreverse(", 0xED},
    {"bitcount(", 0xEE},
    {"gxxfer(", 0xEF},
    {"gyxfer(", 0xF0},
    {"floor(", 0xF1},
    {"ceil(", 0xF2},
};

constexpr std::uint8_t kNoEntry = 0xFF;

// Entries bucketed by first character, keeping table order within a bucket: two entries with
// different first characters never match the same text, so the first match stays the same.
struct TableIndex {
  std::array<std::uint8_t, 128> head{};
  std::array<std::uint8_t, 256> next{};
  std::array<std::string_view, 256> canonical{};
};

template <std::size_t N>
constexpr TableIndex makeIndex(const Keyword (&table)[N]) {
  static_assert(N < kNoEntry);
  TableIndex index;
  index.head.fill(kNoEntry);
  index.next.fill(kNoEntry);
  std::array<std::uint8_t, 128> tail{};
  tail.fill(kNoEntry);
  for (std::size_t i = 0; i < N; ++i) {
    const auto first = static_cast<std::uint8_t>(table[i].spelling[0]);
    if (tail[first] == kNoEntry) {
      index.head[first] = static_cast<std::uint8_t>(i);
    } else {
      index.next[tail[first]] = static_cast<std::uint8_t>(i);
    }
    tail[first] = static_cast<std::uint8_t>(i);
    if (index.canonical[table[i].token].empty()) index.canonical[table[i].token] = table[i].spelling;
  }
  return index;
}

constexpr TableIndex kIndexA = makeIndex(kTableA);
constexpr TableIndex kIndexB = makeIndex(kTableB);
constexpr TableIndex kIndexC = makeIndex(kTableC);
constexpr TableIndex kIndexD = makeIndex(kTableD);

struct TableView {
  std::span<const Keyword> entries;
  const TableIndex& index;
};

constexpr TableView view(KeywordTable table) {
  switch (table) {
    case KeywordTable::A: return {kTableA, kIndexA};
    case KeywordTable::B: return {kTableB, kIndexB};
    case KeywordTable::C: return {kTableC, kIndexC};
    case KeywordTable::D: break;
  }
  return {kTableD, kIndexD};
}

bool failsBoundary(std::uint8_t c) { return c == '$' || c == '{' || isAlphanumeric(c); }

}  // namespace

std::span<const Keyword> keywords(KeywordTable table) { return view(table).entries; }

KeywordMatch matchKeyword(KeywordTable table, std::string_view text) {
  if (text.empty()) return {};
  const bool folded = table != KeywordTable::B;
  const auto first = static_cast<std::uint8_t>(text[0]);
  const std::uint8_t key = folded ? toLower(first) : first;
  if (key >= 0x80) return {};
  const TableView tv = view(table);
  for (std::uint8_t i = tv.index.head[key]; i != kNoEntry; i = tv.index.next[i]) {
    const Keyword& entry = tv.entries[i];
    const std::string_view sp = entry.spelling;
    if (sp.size() > text.size()) continue;
    std::size_t j = 1;
    while (j < sp.size()) {
      const auto c = static_cast<std::uint8_t>(text[j]);
      if ((folded ? toLower(c) : c) != static_cast<std::uint8_t>(sp[j])) break;
      ++j;
    }
    if (j < sp.size()) continue;
    if (folded) {
      const char last = sp.back();
      const bool standsAtOnce =
          last == '(' || last == '{' || (table == KeywordTable::A && entry.token == tok::kFn);
      if (!standsAtOnce && sp.size() < text.size() &&
          failsBoundary(static_cast<std::uint8_t>(text[sp.size()]))) {
        continue;
      }
    }
    return {entry.token, static_cast<std::uint8_t>(sp.size())};
  }
  return {};
}

std::string_view canonicalSpelling(KeywordTable table, std::uint8_t token) {
  return view(table).index.canonical[token];
}

std::string_view oneByteSpelling(std::uint8_t token) {
  const std::string_view a = kIndexA.canonical[token];
  return a.empty() ? kIndexB.canonical[token] : a;
}

}  // namespace kestra::text
