// Decoding of assignments into the side table of decoded statements.
#include <algorithm>

#include "exec/fast_statements.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;

/// True when `t` ends an operand as an expression's end: neither an operator nor a token that
/// may not follow an operand (where the evaluator raises "Syntax error").
constexpr bool endsExpression(std::uint8_t t) {
  return !numbers::isOperatorToken(t) && t < numbers::kFirstConstantToken;
}

constexpr bool isPlainVariable(std::uint8_t t) { return t == tok::kLongVar || t == tok::kFullVar; }

/// True for the suffixes that make a number literal a real or an imaginary number.
constexpr bool isLiteralSuffix(std::uint8_t t) { return t == tok::kFractionMark || t == tok::kImagUnit; }

/// Reads code for the decoder and remembers the furthest byte read: what it decodes depends on
/// the bytes up to there alone. Positions do not wrap at the end of the data area; code that
/// would is left to the table handler.
class CodeReader {
 public:
  explicit CodeReader(const std::uint8_t* data) : data_(data) {}
  std::uint8_t byte(int pos) {
    last_ = std::max(last_, pos);
    return data_[pos];
  }
  std::uint16_t word(int pos) {
    last_ = std::max(last_, pos + 1);
    return numbers::loadWord(data_ + pos);
  }
  int last() const { return last_; }

 private:
  const std::uint8_t* data_;
  int last_ = 0;
};

/// The operand at `pos` when it is a plain variable, a one-word literal or 0; `end` receives the
/// position after it.
bool decodeOperand(CodeReader& code, int pos, DecodedOperand& operand, int& end) {
  const std::uint8_t first = code.byte(pos);
  if (isPlainVariable(first)) {
    operand = {true, code.word(pos + 2), 0};
    end = pos + 2 + code.byte(pos + 1);
    return true;
  }
  if (first == tok::kWordInt) {
    operand = {false, 0, code.word(pos + 1)};
    end = pos + 3;
  } else if (first == tok::kZero) {
    operand = {false, 0, 0};
    end = pos + 1;
  } else {
    return false;
  }
  return !isLiteralSuffix(code.byte(end));
}

/// The fast form of the assignment whose target reference starts at `start` (form None for any
/// other statement); `end` receives the position after it.
DecodedForm decodeForm(CodeReader& code, int start, DecodedAssignment& d, int& end) {
  const int eq = start + 2 + code.byte(start + 1);
  if (!isPlainVariable(code.byte(start)) || code.byte(eq) != tok::kEq) return DecodedForm::None;
  d.target = code.word(start + 2);
  const int value = eq + 1;
  const bool first = decodeOperand(code, value, d.a, end);
  const std::uint8_t sign = first ? code.byte(end) : 0;
  DecodedForm form = DecodedForm::Copy;
  if (sign == tok::kPlus || sign == tok::kMinus) {
    form = sign == tok::kPlus ? DecodedForm::Sum : DecodedForm::Difference;
    if (!decodeOperand(code, end + 1, d.b, end)) return DecodedForm::None;
  } else if (!first || !d.a.variable) {
    return DecodedForm::None;
  }
  return endsExpression(code.byte(end)) ? form : DecodedForm::None;
}

/// Keeps the code bytes from `start` through `last` in `d`; false when they are more than an
/// entry holds or run past the end of the data area.
bool keepCode(const std::uint8_t* data, int start, int last, DecodedAssignment& d) {
  const int bytes = last - start + 1;
  if (bytes > kDecodedCodeBytes || last > 0xFFFF) return false;
  for (int i = 0; i < kDecodedCodeWords; ++i) {
    const int inWord = std::clamp(bytes - 8 * i, 0, 8);
    d.mask[i] = inWord == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * inWord)) - 1;
    std::uint64_t w;
    std::memcpy(&w, data + start + 8 * i, sizeof w);
    d.code[i] = w & d.mask[i];
  }
  return true;
}

}  // namespace

void decodeAssignment(const std::uint8_t* data, std::uint16_t pc, DecodedAssignment& d) {
  CodeReader code(data);
  const int start = pc - 1;
  int end = 0;
  d.form = decodeForm(code, start, d, end);
  d.targetCode = data[start];
  d.end = static_cast<std::uint16_t>(end);
  d.pc = keepCode(data, start, code.last(), d) ? pc : 0;
  // Code the table handler must run is never run here, whatever was kept.
  if (code.last() > 0xFFFF) d.form = DecodedForm::None;
}

}  // namespace kestra::exec
