// Coded strings: encode( codes statement text into a string that starts with a zero byte,
// decode( lists it again, val( evaluates plain or coded text. Coded strings keep variable names
// (they are never linked); val( links the copy it runs.
#include "functions/coded_strings.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "exec/eval_statement.h"
#include "exec/linking.h"
#include "functions/arguments.h"
#include "functions/polynomials.h"
#include "functions/string_functions.h"
#include "functions/string_values.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operand.h"
#include "text/code.h"
#include "text/keywords.h"
#include "text/lister.h"
#include "text/tokenizer.h"

namespace kestra::functions {
namespace {

namespace tok = text::tok;

/// Bytes of the frame around the code of a coded string: the leading zero and the two closing ones.
constexpr std::size_t kCodedFrame = 3;

bool isCoded(numbers::StringParts s) { return s.count > 0 && s.bytes[0] == 0; }

/// Codes the plain text of `s` into `out`; returns the code's length without its CR.
std::size_t codeText(Machine& m, numbers::StringParts s, std::span<std::uint8_t> out) {
  std::array<char, TextCapture::kCapacity> text;
  std::copy_n(s.bytes, s.count, text.data());
  const std::size_t size = text::codeStatementText(std::string_view(text.data(), s.count), out, m.config.wordLimit);
  return size - 1;
}

/// True when `before`, one blank and `after` would read as one keyword spelled with a blank
/// inside (go to, end if, and {): the two need a second blank to stay apart.
bool gluedByBlank(std::string_view before, std::string_view after) {
  std::array<char, 32> joined;
  if (before.size() + 1 + after.size() > joined.size() || before.empty() || after.empty()) return false;
  const std::size_t n = before.size() + 1 + after.size();
  before.copy(joined.data(), before.size());
  joined[before.size()] = ' ';
  after.copy(joined.data() + before.size() + 1, after.size());
  for (text::KeywordTable t : {text::KeywordTable::A, text::KeywordTable::C}) {
    const text::KeywordMatch match = text::matchKeyword(t, std::string_view(joined.data(), n));
    if (match && match.length > before.size()) return true;
  }
  return false;
}

/// True when the token `b` must follow the token before it without a blank, as the tokenizer reads
/// the pair as one: a fraction after its number, a name after `fn`, `X` after `_`, the second star
/// of `**` and whatever follows that `**`.
bool gluedToPrevious(std::uint8_t beforePrevious, std::uint8_t previous, std::uint8_t b) {
  constexpr std::uint8_t kStar = '*';
  constexpr std::uint8_t kUnderscore = '_';
  constexpr std::uint8_t kPolynomialLetter = 'X';
  return b == tok::kFractionMark || previous == tok::kFn || (previous == kUnderscore && b == kPolynomialLetter) ||
         (previous == kStar && b == tok::kTimes) || (beforePrevious == kStar && previous == tok::kTimes);
}

/// The listing of `code` for decode(: each token's text, one blank between tokens, none where the
/// tokenizer would read the two as other tokens, two where one would join words into a keyword.
void listCode(std::span<const std::uint8_t> code, std::string& out) {
  std::array<std::uint8_t, kCodedStringRoom + 1> line;
  if (code.size() >= line.size()) raise(Msg::Overflow);
  std::copy(code.begin(), code.end(), line.begin());
  line[code.size()] = text::kCR;  // a remark runs to the end of the line
  const std::span<const std::uint8_t> withEnd(line.data(), code.size() + 1);
  std::string previousText;
  std::string tokenText;
  std::uint8_t previous = 0;
  std::uint8_t beforePrevious = 0;
  bool first = true;
  for (std::size_t pos = 0; pos < code.size(); first = false) {
    const std::uint8_t b = line[pos];
    tokenText.clear();
    pos = text::listToken(withEnd, pos, tokenText);
    // An empty fraction (`2.`) and the `.` of the next fraction would read as `..`.
    const bool emptyFractionBefore = previous == tok::kFractionMark && previousText == ".";
    if (!first && (emptyFractionBefore || !gluedToPrevious(beforePrevious, previous, b))) {
      out += ' ';
      if (gluedByBlank(previousText, tokenText)) out += ' ';
    }
    out += tokenText;
    previousText.swap(tokenText);
    beforePrevious = previous;
    previous = b;
  }
}

/// Puts pc back where it stood after the arguments of val( however the evaluation ends, so that
/// an error inside the string is reported at the val( statement.
class ResumeAt {
 public:
  ResumeAt(Machine& m, std::uint16_t pc) : m_(m), pc_(pc) {}
  ~ResumeAt() { m_.run.pc = pc_; }
  ResumeAt(const ResumeAt&) = delete;
  ResumeAt& operator=(const ResumeAt&) = delete;

 private:
  Machine& m_;
  std::uint16_t pc_;
};

/// Evaluates the code that starts at `slot` (ending in CR) as an expression and leaves its value
/// in that slot, which is the top.
void evaluateCodeInSlot(Machine& m, std::uint16_t slot) {
  const ResumeAt resume(m, m.run.pc);
  exec::linkLine(m, slot);
  m.run.pc = slot;
  numbers::evaluate(m);
  numbers::ValueRef(m.data(slot)).assign(numbers::topValue(m));
  numbers::drop(m);
}

}  // namespace

std::size_t encodeText(std::string_view text, std::uint16_t wordLimit, std::span<std::uint8_t> out) {
  out[0] = 0;
  if (text.empty()) return 1;
  const std::size_t size = text::codeStatementText(text, out.subspan(1, out.size() - kCodedFrame), wordLimit) - 1;
  out[size + 1] = 0;
  out[size + 2] = 0;
  return size + kCodedFrame;
}

void decodeText(std::span<const std::uint8_t> coded, std::string& out) {
  std::span<const std::uint8_t> code = coded.subspan(1);
  if (!code.empty()) {
    if (code.size() < 2 || code[code.size() - 1] != 0 || code[code.size() - 2] != 0) raise(Msg::SyntaxError);
    code = code.first(code.size() - 2);
  }
  listCode(code, out);
}

void execEncode(Machine& m) {
  readLastArgument(m);
  numbers::checkScratch(m, 1);
  const numbers::ValueRef v = numbers::topValue(m);
  const numbers::StringParts s = stringOf(v);
  if (isCoded(s)) return;
  std::array<char, TextCapture::kCapacity> text;
  std::copy_n(s.bytes, s.count, text.data());
  std::array<std::uint8_t, kCodedStringRoom> coded;
  const std::size_t size = encodeText(std::string_view(text.data(), s.count), m.config.wordLimit, coded);
  if (size > numbers::maxStringBytes(m)) raise(Msg::Overflow);
  storeString(v, coded.data(), size);
}

void execDecode(Machine& m) {
  readLastArgument(m);
  numbers::checkScratch(m, 1);
  const numbers::ValueRef v = numbers::topValue(m);
  const numbers::StringParts s = stringOf(v);
  if (!isCoded(s)) raise(Msg::IllegalParameter);
  std::string listing;
  decodeText(std::span(s.bytes, s.count), listing);
  if (listing.size() > numbers::maxStringBytes(m)) raise(Msg::Overflow);
  storeString(v, reinterpret_cast<const std::uint8_t*>(listing.data()), listing.size());
}

void execVal(Machine& m) {
  if (readListArgument(m)) {
    readLastArgument(m);
    return evaluatePolynomialAt(m);
  }
  const std::uint16_t slot = m.calc.top;
  const numbers::ValueRef v = numbers::topValue(m);
  if (v.isZero()) return;
  const numbers::StringParts s = stringOf(v);
  // The code and its CR go into the string's own slot.
  const std::span<std::uint8_t> room(m.data(slot), m.config.slotBytes());
  std::size_t size = 0;
  if (isCoded(s)) {
    if (s.count <= 2) return v.setZero();
    const std::span<const std::uint8_t> code = exec::codeOfCodedString(s);
    if (code.size() + 1 > room.size()) raise(Msg::LineTooLong);
    std::memmove(room.data(), code.data(), code.size());
    size = code.size();
  } else {
    size = codeText(m, s, room);
  }
  if (size == 0) return v.setZero();
  room[size] = text::kCR;
  evaluateCodeInSlot(m, slot);
}

}  // namespace kestra::functions
