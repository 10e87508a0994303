#include "text/lister.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "machine/messages.h"
#include "text/char_class.h"
#include "text/code.h"
#include "text/keywords.h"
#include "text/skip_token.h"

namespace kestra::text {
namespace {

constexpr std::size_t kLineNumberColumns = 5;
constexpr std::uint16_t kCountMask = 0x3FF;
constexpr std::uint8_t kOpenBracket = '(';
constexpr std::uint8_t kCloseBracket = ')';

// What the text just written would take in from text written directly after it. Where it would, a
// blank is put between so that the listed text codes back to the same tokens.
struct Hunger {
  enum : std::uint16_t {
    kNameChars = 1 << 0,    // a variable name goes on
    kSuffix = 1 << 1,       // % and # after a variable name
    kBracket = 1 << 2,      // ( after a variable or after a keyword that has a `(` spelling too
    kDigits = 1 << 3,       // a number goes on
    kHexMark = 1 << 4,      // x after a lone 0 starts a hexadecimal literal
    kHexDigits = 1 << 5,    // a hexadecimal literal goes on
    kKeywordTail = 1 << 6,  // letters, digits, $ and { break a keyword's boundary
    kLetters = 1 << 7,      // # and a letter may spell #i, #pi, #e ...
    kDot = 1 << 8,          // an empty fraction followed by `.` would read as `..`
  };
  std::uint16_t classes = 0;
  std::string_view chars;  // single characters that would join a symbolic operator
  // Words that would complete a spelling with a blank inside (go to, end if): two blanks keep them apart.
  std::array<std::string_view, 2> phrases{};

  bool absorbs(std::uint8_t c) const {
    return ((classes & kNameChars) && isNameChar(c)) || ((classes & kSuffix) && (c == '%' || c == '#')) ||
           ((classes & kBracket) && c == kOpenBracket) || ((classes & kDigits) && isDigit(c)) ||
           ((classes & kHexMark) && toLower(c) == 'x') || ((classes & kHexDigits) && isHexDigit(c)) ||
           ((classes & kKeywordTail) && (isAlphanumeric(c) || c == '$' || c == '{')) ||
           ((classes & kLetters) && isLetter(c)) || ((classes & kDot) && c == '.') ||
           chars.find(static_cast<char>(c)) != std::string_view::npos;
  }
};

bool startsWithFolded(std::string_view text, std::string_view word) {
  if (word.empty() || text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (toLower(static_cast<std::uint8_t>(text[i])) != static_cast<std::uint8_t>(word[i])) return false;
  }
  return true;
}

bool isNumberToken(std::uint8_t b) {
  return b == tok::kZero || b == tok::kWordInt || b == tok::kLongInt || b == tok::kResolvedLine;
}

// A keyword spelling that, with `(` glued on, spells another keyword (file1 and file1().
bool bracketMakesAnotherKeyword(std::string_view spelling) {
  std::array<char, 16> buf{};
  if (spelling.size() + 1 > buf.size()) return false;
  spelling.copy(buf.data(), spelling.size());
  buf[spelling.size()] = '(';
  const std::string_view glued(buf.data(), spelling.size() + 1);
  for (KeywordTable t : {KeywordTable::A, KeywordTable::C, KeywordTable::D}) {
    if (const KeywordMatch m = matchKeyword(t, glued); m && m.length == glued.size()) return true;
  }
  return false;
}

void appendHexByte(std::string& out, std::uint8_t b) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  out += kDigits[b >> 4];
  out += kDigits[b & 0xF];
}

class Lister {
 public:
  // `spaced`: apply the spacing rules between tokens; off, each token is written alone.
  Lister(std::span<const std::uint8_t> code, std::string& out, bool spaced)
      : code_(code),
        out_(out),
        start_(out.size()),
        protectedEnd_(out.size()),
        textEnd_(out.size()),
        spaced_(spaced) {}

  void writeIndent(std::size_t blanks) {
    out_.append(blanks, ' ');
    protectedEnd_ = out_.size();
  }

  // Lists tokens from `pos` up to the CR (or the end of the code); false if no CR was found.
  bool listTokens(std::size_t pos) {
    while (pos < code_.size()) {
      if (code_[pos] == kCR) return true;
      pos = listToken(pos);
    }
    return false;
  }

  // At the end of the line: the spacing blank written last goes.
  void finish() { removeSpacingBlank(); }

  std::size_t listToken(std::size_t pos) {
    // Context set by the token before lasts exactly one token.
    takesLineReference_ = takesLineReferenceNext_;
    takesLineReferenceNext_ = false;
    suppressLeadingBlank_ = suppressLeadingBlankNext_;
    suppressLeadingBlankNext_ = false;
    const std::uint8_t b = code_[pos];
    std::size_t next = skipTokenWithin(code_, pos);
    Emit e;
    text_.clear();
    if (b == tok::kFractionMark) {
      next = listFraction(next, e);
    } else if (b == tok::kQuote) {
      text_.assign(reinterpret_cast<const char*>(&code_[pos]), next - pos);
    } else if (b < 0x80) {
      text_ += static_cast<char>(b);
      if (b == '#') e.hunger.classes = Hunger::kLetters;
      if (b == '!') e.hunger.classes = Hunger::kBracket;
    } else if (isVariableToken(b)) {
      listVariable(pos, next, e);
    } else if (isNumberToken(b)) {
      listNumber(pos, e);
    } else if (b == tok::kLabel || b == tok::kResolvedLabel) {
      listLabel(pos, next);
    } else if (b == tok::kTableC) {
      listTableC(code_[pos + 1], next, e);
    } else if (b == tok::kTableD) {
      listTableD(code_[pos + 1], next, e);
    } else if (b == tok::kRem) {
      e.leadingBlank = true;
      text_ += suppressLeadingBlank_ ? "rem" : "'";
      text_.append(reinterpret_cast<const char*>(&code_[pos + 3]), next - (pos + 3));
    } else if (b == tok::kHex) {
      next = listHex(next, e);
    } else {
      listOneByte(b, next, e);
    }
    emit(e);
    previous_ = b;
    return next;
  }

 private:
  // How one token's text is written.
  struct Emit {
    bool leadingBlank = false;   // a blank first unless the text before ends in a blank , : or =
    bool eatsBlankBefore = false;  // a spacing blank just before goes
    int trailingBlanks = 0;
    Hunger hunger;
  };

  std::uint8_t byteAt(std::size_t pos) const { return pos < code_.size() ? code_[pos] : kCR; }
  // First byte of the token after the one that ends at `next`.
  std::uint8_t nextToken(std::size_t next) const { return byteAt(next); }

  // A blank written after the previous token's text (a name may end in a blank of its own).
  bool blankSincePreviousText() const { return out_.size() > textEnd_ && out_.back() == ' '; }

  void removeSpacingBlank() {
    if (out_.size() > protectedEnd_ && out_.back() == ' ') out_.pop_back();
  }

  void emit(const Emit& e) {
    if (!spaced_) {
      out_ += text_;
      return;
    }
    if (e.eatsBlankBefore) removeSpacingBlank();
    if (e.leadingBlank && !suppressLeadingBlank_ && out_.size() > start_) {
      const char last = out_.back();
      if (last != ' ' && last != ':' && last != ',' && last != '=') out_ += ' ';
    }
    if (!text_.empty()) {
      const auto first = static_cast<std::uint8_t>(text_[0]);
      if (!blankSincePreviousText() && hunger_.absorbs(first)) separate();
      for (std::string_view phrase : hunger_.phrases) {
        if (startsWithFolded(text_, phrase)) {
          while (trailingBlankCount() < 2) separate();
        }
      }
      out_ += text_;
      textEnd_ = out_.size();
      protectedEnd_ = out_.size();  // a token's own blanks (in a string, a remark, a name) stay
      hunger_ = e.hunger;
    }
    out_.append(static_cast<std::size_t>(e.trailingBlanks), ' ');
  }

  void separate() {
    out_ += ' ';
    protectedEnd_ = out_.size();
  }

  std::size_t trailingBlankCount() const {
    std::size_t n = 0;
    while (out_.size() - n > start_ && out_[out_.size() - 1 - n] == ' ') ++n;
    return n;
  }

  // `.` and the number after it, whose leading 1 the `.` stands for.
  std::size_t listFraction(std::size_t next, Emit& e) {
    text_ += '.';
    if (!isNumberToken(byteAt(next))) return next;
    const std::size_t after = skipTokenWithin(code_, next);
    const std::size_t at = text_.size();
    appendNumber(next);
    if (text_[at] == '1') text_.erase(at, 1);
    e.hunger.classes = Hunger::kDigits | (text_.size() == 1 ? Hunger::kDot : 0);
    return after;
  }

  void listVariable(std::size_t pos, std::size_t next, Emit& e) {
    const std::uint8_t type = code_[pos];
    std::size_t length = code_[pos + 1];
    const std::uint8_t* name = &code_[pos + 2];
    if (length == 2 && name[1] == 0) length = 1;
    text_.append(reinterpret_cast<const char*>(name), length);
    const bool array = type == tok::kShortArray || type == tok::kLongArray || type == tok::kFullArray;
    if (type == tok::kShortVar || type == tok::kShortArray) text_ += '%';
    if (type == tok::kFullVar || type == tok::kFullArray) text_ += '#';
    if (array) {
      text_ += '(';
      const std::uint8_t after = nextToken(next);
      if (after == kCR || after == tok::kColon || after == tok::kComma || after == kCloseBracket) text_ += ')';
    } else if (type == tok::kLongVar) {
      e.hunger.classes = Hunger::kNameChars | Hunger::kSuffix | Hunger::kBracket;
      if (length == 2 && name[0] == 'G' && toLower(name[1]) == 'o') e.hunger.phrases = {"to", "sub"};
    } else {
      e.hunger.classes = Hunger::kBracket;
    }
  }

  void listNumber(std::size_t pos, Emit& e) {
    const std::uint8_t b = code_[pos];
    // After a keyword that reads a line number, a zero before a fraction lists as the bare fraction:
    // `then .5` must not read as line 0.
    if (b == tok::kZero && takesLineReference_ && byteAt(pos + 1) == tok::kFractionMark) return;
    appendNumber(pos);
    e.hunger.classes = Hunger::kDigits | (b == tok::kZero ? Hunger::kHexMark : 0);
  }

  // Decimal text of the number token at `pos`.
  void appendNumber(std::size_t pos) {
    const std::uint8_t b = code_[pos];
    std::array<char, 8> buf{};
    if (b == tok::kZero) {
      text_ += '0';
    } else if (b == tok::kWordInt || b == tok::kResolvedLine) {
      const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), word(pos + 1));
      text_.append(buf.data(), r.ptr);
    } else {
      appendLongNumber(pos + 3, word(pos + 1) & kCountMask);
    }
  }

  // Repeated division by 10 000, least significant group first, then reversed into place.
  void appendLongNumber(std::size_t at, std::size_t count) {
    std::array<std::uint16_t, kCountMask + 1> words{};
    for (std::size_t i = 0; i < count; ++i) words[i] = word(at + 2 * i);
    while (count > 0 && words[count - 1] == 0) --count;
    if (count == 0) {
      text_ += '0';
      return;
    }
    const std::size_t begin = text_.size();
    while (count > 0) {
      std::uint32_t rem = 0;
      for (std::size_t i = count; i-- > 0;) {
        const std::uint32_t v = (rem << 16) | words[i];
        words[i] = static_cast<std::uint16_t>(v / 10000);
        rem = v % 10000;
      }
      while (count > 0 && words[count - 1] == 0) --count;
      for (int k = 0; k < 4 && (count > 0 || rem != 0 || k == 0); ++k) {
        text_ += static_cast<char>('0' + rem % 10);
        rem /= 10;
      }
    }
    std::reverse(text_.begin() + static_cast<std::ptrdiff_t>(begin), text_.end());
  }

  std::uint16_t word(std::size_t at) const { return static_cast<std::uint16_t>(code_[at] | (code_[at + 1] << 8)); }

  void listLabel(std::size_t pos, std::size_t next) {
    if (!(pos > 0 && code_[pos - 1] == tok::kFn)) text_ += '*';
    text_.append(reinterpret_cast<const char*>(&code_[pos + 2]), code_[pos + 1]);
    const std::uint8_t after = nextToken(next);
    if (after != kCR && after != kOpenBracket && after != tok::kComma) text_ += ':';
  }

  void listTableC(std::uint8_t t, std::size_t next, Emit& e) {
    std::string_view spelling = canonicalSpelling(KeywordTable::C, t);
    // Glued to `**`, a spelling must start with a letter (factorial( for !(, pai for #pi) to keep
    // the two stars apart.
    if (suppressLeadingBlank_ && !isAlphanumeric(static_cast<std::uint8_t>(spelling[0]))) {
      for (const Keyword& k : keywords(KeywordTable::C)) {
        if (k.token == t && isAlphanumeric(static_cast<std::uint8_t>(k.spelling[0]))) spelling = k.spelling;
      }
    }
    text_ += spelling;
    if (t < tokc::kFirstFunction) {
      e.leadingBlank = t != tokc::kDate && t != tokc::kTime;
      e.trailingBlanks = (t == tokc::kConsole && nextToken(next) == tok::kComma) ? 2 : 1;
      takesLineReferenceNext_ = t == tokc::kList || t == tokc::kLlist || t == tokc::kEdit || t == tokc::kXref ||
                                t == tokc::kLxref || t == tokc::kVchg;
    } else {
      keywordHunger(spelling, e);
    }
  }

  void listTableD(std::uint8_t t, std::size_t next, Emit& e) {
    const std::string_view spelling = canonicalSpelling(KeywordTable::D, t);
    text_ += spelling;
    if (t < tokd::kFirstFunction) {
      e.leadingBlank = t != tokd::kDefseg;
      e.trailingBlanks = ((t == tokd::kGlocate || t == tokd::kGcolor) && nextToken(next) == tok::kComma) ? 2 : 1;
    } else {
      keywordHunger(spelling, e);
    }
  }

  // A keyword written without a blank after it must keep its boundary.
  static void keywordHunger(std::string_view spelling, Emit& e) {
    if (spelling.empty() || !isAlphanumeric(static_cast<std::uint8_t>(spelling.back()))) return;
    e.hunger.classes = Hunger::kKeywordTail | (bracketMakesAnotherKeyword(spelling) ? Hunger::kBracket : 0);
  }

  // `0x` and the long-form value after it: bytes from the most significant, one leading zero byte left out.
  std::size_t listHex(std::size_t next, Emit& e) {
    text_ += "0x";
    e.hunger.classes = Hunger::kHexDigits;
    if (byteAt(next) != tok::kLongInt) return next;
    const std::size_t after = skipTokenWithin(code_, next);
    const std::size_t count = word(next + 1) & kCountMask;
    if (count == 0) {
      text_ += '0';
    } else {
      const std::uint16_t top = word(next + 3 + 2 * (count - 1));
      if (top >> 8) appendHexByte(text_, static_cast<std::uint8_t>(top >> 8));
      appendHexByte(text_, static_cast<std::uint8_t>(top));
      for (std::size_t i = count - 1; i-- > 0;) {
        const std::uint16_t w = word(next + 3 + 2 * i);
        appendHexByte(text_, static_cast<std::uint8_t>(w >> 8));
        appendHexByte(text_, static_cast<std::uint8_t>(w));
      }
    }
    return after;
  }

  // Table A and B tokens.
  void listOneByte(std::uint8_t b, std::size_t next, Emit& e) {
    std::string_view spelling = oneByteSpelling(b);
    // After `fn` only a text starting with `=` reads no name: keep the alias that does.
    if (previous_ == tok::kFn && b == tok::kGe) spelling = "=>";
    if (previous_ == tok::kFn && b == tok::kLe) spelling = "=<";
    text_ += spelling;
    if (spelling.empty()) return;
    switch (b) {
      case tok::kDotDot:
      case tok::kComma:
      case tok::kSemicolon:
      case tok::kColon: e.eatsBlankBefore = true; return;
      case tok::kEq:
        e.eatsBlankBefore = true;
        e.hunger.chars = "<>";
        return;
      case tok::kGt: e.hunger.chars = "=<"; return;
      case tok::kLt: e.hunger.chars = "=>"; return;
      case tok::kSlash: e.hunger.chars = "/"; return;
      case tok::kTimes:
        e.hunger.chars = "*";
        // `**` glued to a name, number or keyword codes as a plain `*` then `*`: keep it glued.
        suppressLeadingBlankNext_ = previous_ == '*';
        return;
      default: break;
    }
    if (b > tok::kLastTableA) return;  // the other symbolic operators stand without blanks
    const bool noLeadingBlank = b == tok::kImagUnit || b == tok::kRes || b == tok::kFn;
    e.leadingBlank = !noLeadingBlank;
    e.trailingBlanks = 1;
    switch (b) {
      case tok::kReturn:
      case tok::kRes:
        e.trailingBlanks = 0;
        e.hunger.classes = Hunger::kKeywordTail;
        break;
      case tok::kFn:
      case tok::kImagUnit:
      case tok::kEval: e.trailingBlanks = 0; break;
      case tok::kPrint:
      case tok::kLprint:
        if (nextToken(next) == tok::kPlus && byteAt(next + 1) == tok::kQuote) e.trailingBlanks = 0;
        break;
      case tok::kLocate:
      case tok::kScreen:
        if (nextToken(next) == tok::kComma) e.trailingBlanks = 2;
        break;
      case tok::kEnd: e.hunger.phrases = {"if", "loop"}; break;
      case tok::kGoto:
      case tok::kGosub:
      case tok::kRestore:
      case tok::kThen:
      case tok::kElse: takesLineReferenceNext_ = true; break;
      default: break;
    }
  }

  std::span<const std::uint8_t> code_;
  std::string& out_;
  std::string text_;  // the current token's text
  std::size_t start_;
  std::size_t protectedEnd_;  // blanks before this index are the user's or needed: never removed
  std::size_t textEnd_;       // end of the last token's text
  bool spaced_;
  Hunger hunger_;
  std::uint8_t previous_ = 0;
  bool suppressLeadingBlank_ = false;  // glued to `**` (a `*` and a `*` operator)
  bool suppressLeadingBlankNext_ = false;
  bool takesLineReference_ = false;  // the token before reads a line number
  bool takesLineReferenceNext_ = false;
};

}  // namespace

void listStoredLine(std::span<const std::uint8_t> line, std::string& out) {
  if (line.size() < kCodeOffset + 1) raise(Msg::SyntaxError);
  const auto number = static_cast<std::uint16_t>(line[kLineNumberOffset] | (line[kLineNumberOffset + 1] << 8));
  std::array<char, 8> digits{};
  const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  const auto width = static_cast<std::size_t>(r.ptr - digits.data());
  out.append(kLineNumberColumns - width, ' ');
  out.append(digits.data(), width);
  Lister lister(line.subspan(kCodeOffset), out, true);
  lister.writeIndent(line[kIndentOffset]);
  if (!lister.listTokens(0)) raise(Msg::SyntaxError);
  lister.finish();
}

void listCode(std::span<const std::uint8_t> code, std::string& out) {
  Lister lister(code, out, true);
  lister.listTokens(0);
  lister.finish();
}

std::size_t listToken(std::span<const std::uint8_t> code, std::size_t pos, std::string& out) {
  if (pos >= code.size()) raise(Msg::SyntaxError);
  Lister lister(code, out, false);
  return lister.listToken(pos);
}

}  // namespace kestra::text
