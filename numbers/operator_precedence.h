// How tightly each operator binds, by token. The evaluator applies a pending operator before it
// takes the next one when the pending one binds at least as tightly, so operators of one level
// go left to right (2^3^2 is 64).
#pragma once
#include <array>
#include <cstdint>

#include "text/code.h"

namespace kestra::numbers {

/// Binding levels, loosest first. None marks every byte that is no operator of its own: the
/// sentinels that open an evaluation and the operator tokens no operator is assigned to.
enum class Precedence : std::uint8_t { None, Or, And, Comparison, Additive, UnaryMinus, Multiplicative, Power };

constexpr std::array<Precedence, 256> makePrecedenceTable() {
  namespace tok = text::tok;
  std::array<Precedence, 256> t{};
  t[tok::kOr] = Precedence::Or;
  t[tok::kAnd] = Precedence::And;
  for (const std::uint8_t c : {tok::kEq, tok::kGt, tok::kGe, tok::kLt, tok::kLe, tok::kNe}) t[c] = Precedence::Comparison;
  t[tok::kPlus] = Precedence::Additive;
  t[tok::kMinus] = Precedence::Additive;
  t[tok::kUnaryMinus] = Precedence::UnaryMinus;
  for (const std::uint8_t c : {tok::kTimes, tok::kSlash, tok::kAt, tok::kBackslash, tok::kRatio}) {
    t[c] = Precedence::Multiplicative;
  }
  t[tok::kCaret] = Precedence::Power;
  return t;
}

inline constexpr std::array<Precedence, 256> kPrecedence = makePrecedenceTable();

}  // namespace kestra::numbers
