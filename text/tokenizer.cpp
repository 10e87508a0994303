#include "text/tokenizer.h"

#include <algorithm>
#include <array>

#include "machine/build_config.h"
#include "machine/messages.h"
#include "text/char_class.h"
#include "text/code.h"
#include "text/keywords.h"

namespace kestra::text {
namespace {

constexpr std::size_t kVariableNameBytes = 16;
constexpr std::size_t kLabelNameBytes = 23;
constexpr std::uint32_t kLargestLineNumber = 65535;
// The Shift-JIS character for the Greek letter pi, typed for #pi.
constexpr std::uint8_t kPiLeadByte = 0x83;
constexpr std::uint8_t kPiTrailByte = 0xCE;

// Writes code into the caller's buffer; running out of room is "Line too long".
class CodeWriter {
 public:
  explicit CodeWriter(std::span<std::uint8_t> out) : out_(out) {}
  void reserve(std::size_t n) const {
    if (out_.size() - size_ < n) raise(Msg::LineTooLong);
  }
  void put(std::uint8_t b) {
    reserve(1);
    out_[size_++] = b;
  }
  void putWord(std::uint16_t w) {
    reserve(2);
    out_[size_++] = static_cast<std::uint8_t>(w);
    out_[size_++] = static_cast<std::uint8_t>(w >> 8);
  }
  // The caller has reserved the room.
  void putUnchecked(std::uint8_t b) { out_[size_++] = b; }
  void putZeroSlot() { putWord(0); }
  std::size_t size() const { return size_; }

 private:
  std::span<std::uint8_t> out_;
  std::size_t size_ = 0;
};

// One pass over a line of text. Reading past the text gives CR, so the text needs no terminator.
class Tokenizer {
 public:
  Tokenizer(std::string_view text, std::span<std::uint8_t> out, std::uint16_t wordLimit)
      : text_(text.substr(0, text.find(static_cast<char>(kCR)))),
        out_(out),
        wordLimit_(std::min(wordLimit, kLargestWordLimit)) {}

  CodedLine codeLine() {
    skipBlanks();
    if (!isDigit(peek())) {
      codeStatements();
      return {false, 0, out_.size()};
    }
    const std::uint16_t number = readLineNumber();
    out_.putWord(0);
    out_.putWord(number);
    unsigned indent = 0;
    for (;; ++pos_) {
      const std::uint8_t c = peek();
      if (c == ' ') {
        indent += 1;
      } else if (c == '\t') {
        indent += 3;
      } else {
        break;
      }
      indent = std::min(indent, unsigned{kMaxIndent});
    }
    out_.put(static_cast<std::uint8_t>(std::max(indent, unsigned{kMinIndent})));
    if (peek() == '*' && peek(1) != '*') {
      ++pos_;
      codeLabel();
    }
    codeStatements();
    return {true, number, out_.size()};
  }

  std::size_t codeStatementText() {
    codeStatements();
    return out_.size();
  }

 private:
  std::uint8_t peek(std::size_t ahead = 0) const {
    const std::size_t at = pos_ + ahead;
    return at < text_.size() ? static_cast<std::uint8_t>(text_[at]) : kCR;
  }
  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(static_cast<std::uint8_t>(text_[pos_]))) ++pos_;
  }
  bool atFollowedBy(std::uint8_t first, std::uint8_t lowerSecond) const {
    return peek() == first && toLower(peek(1)) == lowerSecond;
  }

  void codeStatements() {
    for (;;) {
      skipBlanks();
      const std::uint8_t c = peek();
      if (c == kCR) {
        out_.put(kCR);
        return;
      }
      if (c >= 0x80) {
        codeOther();
      } else if (c == '&') {
        out_.put('&');
        ++pos_;
        skipBlanks();
        if (peek() == '*') {
          ++pos_;
          codeLabel();
        }
      } else if (c == '.' && peek(1) != '.') {
        ++pos_;
        if (isDigit(peek())) {
          out_.put(tok::kZero);
          codeFractions();
        } else {
          out_.put(tok::kFn);
          codeAfterFn();
        }
      } else if (isDigit(c)) {
        codeNumber();
      } else if (!codeKeyword(c)) {
        codeOther();
      }
    }
  }

  // Keyword search; false when nothing matched.
  bool codeKeyword(std::uint8_t c) {
    if (c == '?') {
      ++pos_;
      out_.put(tok::kPrint);
      return true;
    }
    if (c == '\'') {
      ++pos_;
      out_.put(tok::kRem);
      codeRemark();
      return true;
    }
    if (atFollowedBy('#', 'i')) {
      pos_ += 2;
      out_.put(tok::kImagUnit);
      return true;
    }
    const std::string_view rest = text_.substr(pos_);
    const bool tableA = isLetter(c) || (c == '*' && peek(1) == '*');
    if (const KeywordMatch m = matchKeyword(tableA ? KeywordTable::A : KeywordTable::B, rest)) {
      pos_ += m.length;
      out_.put(m.token);
      if (tableA) codeAfterTableA(m.token);
      return true;
    }
    if (const KeywordMatch m = matchKeyword(KeywordTable::C, rest)) {
      pos_ += m.length;
      out_.put(tok::kTableC);
      out_.put(m.token);
      codeAfterTableC(m.token);
      return true;
    }
    if (const KeywordMatch m = matchKeyword(KeywordTable::D, rest)) {
      pos_ += m.length;
      out_.put(tok::kTableD);
      out_.put(m.token);
      return true;
    }
    return false;
  }

  void codeAfterTableA(std::uint8_t t) {
    switch (t) {
      case tok::kGoto:
      case tok::kGosub:
      case tok::kRestore: codeOptionalLineReference(); break;
      case tok::kFn: codeAfterFn(); break;
      case tok::kRem: codeRemark(); break;
      case tok::kHex: codeHex(); break;
      case tok::kElseif:
        out_.putZeroSlot();
        out_.put(tok::kElseifCondition);
        out_.putZeroSlot();
        break;
      case tok::kIf:
      case tok::kWhile:
      case tok::kWend:
      case tok::kRepeat:
      case tok::kUntil:
      case tok::kJump:
      case tok::kLoop:
      case tok::kEndloop: out_.putZeroSlot(); break;
      case tok::kElse:
        out_.putZeroSlot();
        codeOptionalLineReference();
        break;
      case tok::kThen: codeOptionalLineReference(); break;
      default: break;
    }
  }

  void codeAfterTableC(std::uint8_t t) {
    switch (t) {
      case tokc::kList:
      case tokc::kLlist:
      case tokc::kEdit:
      case tokc::kXref:
      case tokc::kLxref:
      case tokc::kVchg: codeOptionalLineReference(); break;
      case tokc::kAndBlock:
      case tokc::kOrBlock: out_.putZeroSlot(); break;
      default: break;
    }
  }

  // After goto, gosub, restore, then, else and the listing commands: a label after `*`, or a line number.
  void codeOptionalLineReference() {
    skipBlanks();
    if (peek() == '*') {
      ++pos_;
      codeLabel();
    } else if (isDigit(peek())) {
      codeLineReference();
    }
  }

  // `fn` or `.`: the user function's name follows at once; after `*` too; `fn=` has none.
  void codeAfterFn() {
    if (peek() == '*') {
      ++pos_;
      codeLabel();
    } else if (peek() != '=') {
      codeLabel();
    }
  }

  void codeRemark() {
    out_.putZeroSlot();
    const std::size_t n = text_.size() - pos_;
    out_.reserve(n);
    for (; pos_ < text_.size(); ++pos_) {
      const auto c = static_cast<std::uint8_t>(text_[pos_]);
      out_.putUnchecked(c == 0 ? ' ' : c);
    }
  }

  // After the opening double quote: up to and including the closing one, which a CR stands for.
  void codeString() {
    for (;;) {
      const std::uint8_t c = peek();
      if (c == kCR) {
        out_.put(tok::kQuote);
        return;
      }
      ++pos_;
      out_.put(c == 0 ? ' ' : c);
      if (c == tok::kQuote) return;
    }
  }

  std::uint16_t readLineNumber() {
    std::uint32_t value = 0;
    while (isDigit(peek())) {
      value = value * 10 + (peek() - '0');
      if (value > kLargestLineNumber) raise(Msg::IllegalLineNumber);
      ++pos_;
    }
    if (value == 0) raise(Msg::IllegalLineNumber);
    return static_cast<std::uint16_t>(value);
  }

  void codeLineReference() {
    const std::uint16_t number = readLineNumber();
    out_.put(tok::kWordInt);
    out_.putWord(number);
  }

  // Name characters from the current position, at most `limit` bytes. The byte after a lead byte
  // belongs to its character whatever it is (but the line's end stays the end); a lead byte that
  // would be the last byte kept is dropped with its partner. Further name characters are skipped.
  std::size_t readName(std::uint8_t* name, std::size_t limit) {
    std::size_t n = 0;
    bool full = false;
    while (isNameChar(peek())) {
      const std::uint8_t c = peek();
      const bool pair = isLeadByte(c) && peek(1) != kCR;
      const std::size_t width = pair ? 2 : 1;
      if (!full && n + 1 <= limit && (!isLeadByte(c) || n + 1 < limit)) {
        name[n++] = c;
        if (pair) name[n++] = peek(1);
      } else {
        full = true;
      }
      pos_ += width;
    }
    return n;
  }

  void codeVariable() {
    std::array<std::uint8_t, kVariableNameBytes> name{};
    std::size_t n = readName(name.data(), name.size());
    name[0] = toUpper(name[0]);
    std::uint8_t type = tok::kLongVar;
    if (peek() == '%') {
      type = tok::kShortVar;
      ++pos_;
    } else if (peek() == '#') {
      type = tok::kFullVar;
      ++pos_;
    }
    if (peek() == '(') {
      ++type;  // each array kind follows its variable kind
      ++pos_;
      if (peek() == ')') ++pos_;
    }
    if (n == 1) name[n++] = 0;
    out_.reserve(2 + n);
    out_.putUnchecked(type);
    out_.putUnchecked(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) out_.putUnchecked(name[i]);
  }

  void codeLabel() {
    std::array<std::uint8_t, kLabelNameBytes> name{};
    std::size_t n = readName(name.data(), name.size());
    if (n == 0) {
      name[n++] = '_';
    } else {
      name[0] = toUpper(name[0]);
    }
    if (peek() == ':') ++pos_;
    out_.reserve(4 + n);
    out_.putUnchecked(tok::kLabel);
    out_.putUnchecked(static_cast<std::uint8_t>(n));
    for (std::size_t i = 0; i < n; ++i) out_.putUnchecked(name[i]);
    out_.putUnchecked(0);
    out_.putUnchecked(0);
  }

  // No keyword: the Shift-JIS pi, a variable, or the character itself.
  void codeOther() {
    const std::uint8_t c = peek();
    if (c == kPiLeadByte && peek(1) == kPiTrailByte) {
      pos_ += 2;
      out_.put(tok::kTableC);
      out_.put(tokc::kPi);
      return;
    }
    const std::uint8_t upper = toUpper(c);
    if (isLetter(upper) || upper >= 0x80) {
      codeVariable();
      return;
    }
    ++pos_;
    out_.put(c);
    if (c == tok::kQuote) {
      codeString();
    } else if (c == '_') {
      if (toLower(peek()) == 'x') ++pos_;
      out_.put('X');
    }
  }

  void codeNumber() {
    if (atFollowedBy('0', 'x')) {
      pos_ += 2;
      out_.put(tok::kHex);
      codeHex();
      return;
    }
    codeDecimal(false);
    if (peek() == '.' && peek(1) != '.') {
      ++pos_;
      codeFractions();
      return;
    }
    codeImaginaryMark();
  }

  // After a fraction's `.`: the fraction digits, further fractions, then an optional #i.
  void codeFractions() {
    for (;;) {
      out_.put(tok::kFractionMark);
      skipBlanks();
      codeDecimal(true);
      if (peek() != '.' || peek(1) == '.') break;
      ++pos_;
    }
    codeImaginaryMark();
  }

  void codeImaginaryMark() {
    skipBlanks();
    if (atFollowedBy('#', 'i')) {
      pos_ += 2;
      out_.put(tok::kImagUnit);
    }
  }

  // A run of decimal digits as an integer, with a leading 1 for fraction digits. Four digits at a
  // time: the value only grows, so checking the length after each group finds the same overflow.
  void codeDecimal(bool leadingOne) {
    std::array<std::uint16_t, kLargestWordLimit + 1> words;  // only [0, length) is read
    std::size_t length = 0;
    if (leadingOne) words[length++] = 1;
    while (isDigit(peek())) {
      std::uint32_t group = 0;
      std::uint32_t scale = 1;
      for (int k = 0; k < 4 && isDigit(peek()); ++k, ++pos_) {
        group = group * 10 + (peek() - '0');
        scale *= 10;
      }
      std::uint32_t carry = group;
      for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t v = words[i] * scale + carry;
        words[i] = static_cast<std::uint16_t>(v);
        carry = v >> 16;
      }
      if (carry != 0) {
        if (length == wordLimit_) raise(Msg::Overflow);
        words[length++] = static_cast<std::uint16_t>(carry);
      }
    }
    if (length == 0) {
      out_.put(tok::kZero);
    } else if (length == 1) {
      out_.put(tok::kWordInt);
      out_.putWord(words[0]);
    } else {
      out_.reserve(3 + 2 * length);
      out_.put(tok::kLongInt);
      out_.putWord(static_cast<std::uint16_t>(length));
      for (std::size_t i = 0; i < length; ++i) out_.putWord(words[i]);
    }
  }

  // Hexadecimal digits after `0x`, always in the long form; the first other character ends them.
  void codeHex() {
    while (peek() == '0') ++pos_;
    const std::size_t start = pos_;
    while (isHexDigit(peek())) ++pos_;
    const std::size_t digits = pos_ - start;
    const std::size_t count = (digits + 3) / 4;
    out_.reserve(3 + 2 * count);
    out_.put(tok::kLongInt);
    out_.putWord(static_cast<std::uint16_t>(count));
    for (std::size_t w = 0; w < count; ++w) {
      // Word w holds the digits [end - 4(w+1), end - 4w), fewer at the top.
      const std::size_t hi = pos_ - 4 * w;
      const std::size_t lo = hi >= start + 4 ? hi - 4 : start;
      std::uint16_t value = 0;
      for (std::size_t i = lo; i < hi; ++i) value = static_cast<std::uint16_t>((value << 4) | hexValue(text_[i]));
      out_.putWord(value);
    }
  }

  static std::uint8_t hexValue(char ch) {
    const auto c = static_cast<std::uint8_t>(ch);
    return isDigit(c) ? c - '0' : toLower(c) - 'a' + 10;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  CodeWriter out_;
  std::uint16_t wordLimit_;
};

}  // namespace

CodedLine codeLine(std::string_view text, std::span<std::uint8_t> out, std::uint16_t wordLimit) {
  return Tokenizer(text, out, wordLimit).codeLine();
}

std::size_t codeStatementText(std::string_view text, std::span<std::uint8_t> out, std::uint16_t wordLimit) {
  return Tokenizer(text, out, wordLimit).codeStatementText();
}

}  // namespace kestra::text
