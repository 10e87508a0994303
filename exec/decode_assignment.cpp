// Decoding of the fast assignment forms into the side table of decoded statements.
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

/// The operand at `pos` when it is a plain variable, a one-word literal or 0; `end` receives the
/// position after it.
bool decodeOperand(const FastView& v, std::uint16_t pos, DecodedOperand& operand, std::uint16_t& end) {
  const std::uint8_t code = v.data[pos];
  if (isPlainVariable(code)) {
    operand = {true, v.word(static_cast<std::uint16_t>(pos + 2)), 0};
    end = static_cast<std::uint16_t>(pos + 2 + v.data[pos + 1]);
    return true;
  }
  if (code == tok::kWordInt) {
    operand = {false, 0, v.word(static_cast<std::uint16_t>(pos + 1))};
    end = static_cast<std::uint16_t>(pos + 3);
  } else if (code == tok::kZero) {
    operand = {false, 0, 0};
    end = static_cast<std::uint16_t>(pos + 1);
  } else {
    return false;
  }
  return !isLiteralSuffix(v.data[end]);
}

/// Keeps the code bytes from `start` through `last` in `d`; false when they are more than an
/// entry holds.
bool keepCode(const FastView& v, std::uint16_t start, std::uint16_t last, DecodedAssignment& d) {
  const int bytes = last - start + 1;
  if (bytes <= 0 || bytes > kDecodedCodeBytes) return false;
  for (std::uint16_t i = 0; i < kDecodedCodeWords; ++i) {
    const int inWord = std::clamp(bytes - 8 * i, 0, 8);
    d.mask[i] = inWord == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * inWord)) - 1;
    std::uint64_t w;
    std::memcpy(&w, v.data + start + 8 * i, sizeof w);
    d.code[i] = w & d.mask[i];
  }
  return true;
}

}  // namespace

bool decodeAssignment(const FastView& v, std::uint8_t targetCode, std::uint16_t pc, DecodedAssignment& d) {
  const auto eq = static_cast<std::uint16_t>(pc + 1 + v.data[pc]);
  if (!isPlainVariable(targetCode) || v.data[eq] != tok::kEq) return false;
  DecodedAssignment decoded;
  decoded.targetCode = targetCode;
  decoded.target = v.word(static_cast<std::uint16_t>(pc + 1));
  const auto value = static_cast<std::uint16_t>(eq + 1);
  std::uint16_t end = 0;
  const bool first = decodeOperand(v, value, decoded.a, end);
  const std::uint8_t sign = v.data[end];
  if (first && (sign == tok::kPlus || sign == tok::kMinus)) {
    decoded.form = sign == tok::kPlus ? DecodedForm::Sum : DecodedForm::Difference;
    if (!decodeOperand(v, static_cast<std::uint16_t>(end + 1), decoded.b, end)) return false;
  } else if (isPlainVariable(v.data[value])) {
    decoded.form = DecodedForm::Copy;
    decoded.a = {true, v.word(static_cast<std::uint16_t>(value + 2)), 0};
    end = static_cast<std::uint16_t>(value + 2 + v.data[value + 1]);
  } else {
    return false;
  }
  if (!endsExpression(v.data[end])) return false;
  decoded.end = end;
  // The token after the statement is part of what was decoded.
  decoded.pc = keepCode(v, static_cast<std::uint16_t>(pc - 1), end, decoded) ? pc : 0;
  d = decoded;
  return true;
}

}  // namespace kestra::exec
