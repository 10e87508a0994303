#include "numbers/evaluator.h"

#include "machine/machine.h"
#include "machine/machine_stack.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/function_table.h"
#include "numbers/operand.h"
#include "numbers/operator_precedence.h"
#include "numbers/operators.h"
#include "numbers/short_word.h"
#include "numbers/value.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

namespace tok = text::tok;

// Sentinels of no precedence mark where one evaluation's pending operators begin.
constexpr std::uint8_t kGeneralSentinel = 0;
constexpr std::uint8_t kParenSentinel = 1;
constexpr std::uint8_t kCloseParen = ')';

std::uint8_t peek(Machine& m) { return *m.data(m.run.pc); }

// The main data area is one 64 KB span of the emulated memory, so any 16-bit position indexes it.
const std::uint8_t* codeBase(Machine& m) { return m.data(0); }

void pushOperator(CalcStack& c, std::uint8_t op) {
  if (c.opDepth >= kOperatorStackBytes) raise(Msg::CalcStackFull);
  c.ops[c.opDepth++] = op;
}

// Out of line, so that the reduce loop around it stays inline in the evaluation loop.
[[gnu::noinline]] void applyPending(Machine& m, std::uint8_t op) {
  if (op == tok::kUnaryMinus) {
    negateTop(m);
    return;
  }
  const std::uint16_t right = popForBinary(m.calc);
  std::uint8_t* data = m.data(0);
  kApplyTable[op](m, ValueRef(data + m.calc.top), ValueRef(data + right));
}

/// Applies pending operators while the one on top binds at least as tightly as `level`.
void reduceFrom(Machine& m, Precedence level) {
  CalcStack& c = m.calc;
  while (kPrecedence[c.ops[c.opDepth - 1]] >= level) {
    --c.opDepth;
    applyPending(m, c.ops[c.opDepth]);
  }
}

/// Signs in front of an operand: `+` is ignored anywhere; `-` is unary minus only where no
/// arithmetic operator is pending (so 2*-3 is refused and 2*(-3) is not).
void parsePrefixSigns(Machine& m, const std::uint8_t* code) {
  CalcStack& c = m.calc;
  for (;;) {
    const std::uint8_t t = code[m.run.pc];
    if (t == tok::kPlus) {
      ++m.run.pc;
    } else if (t == tok::kMinus) {
      if (kPrecedence[c.ops[c.opDepth - 1]] >= Precedence::Additive) raise(Msg::SyntaxError);
      ++m.run.pc;
      pushOperator(c, tok::kUnaryMinus);
    } else {
      return;
    }
  }
}

/// The evaluation loop: operands and operators until a token that is neither; returns it.
std::uint8_t runExpression(Machine& m, std::uint8_t sentinel) {
  CalcStack& c = m.calc;
  if (++c.nesting > kMaxNesting) raise(Msg::CalcStackFull);
  noteStackDepth(m);
  pushOperator(c, sentinel);
  const std::uint8_t* code = codeBase(m);
  for (;;) {
    parsePrefixSigns(m, code);
    // The most common operand, a plain variable, goes straight to the fetch.
    const std::uint8_t first = code[m.run.pc];
    if (first == tok::kLongVar || first == tok::kFullVar) {
      kFunctions.fetchVariable(m);
    } else {
      parseOperand(m);
    }
    const std::uint8_t t = code[m.run.pc];
    if (!isOperatorToken(t)) {
      reduceFrom(m, Precedence::Or);
      --c.opDepth;  // the sentinel
      --c.nesting;
      return t;
    }
    // Unary minus and the unassigned operator tokens have no binary meaning: refused where met.
    const Precedence level = kPrecedence[t];
    if (level == Precedence::None || t == tok::kUnaryMinus) raise(Msg::SyntaxError);
    reduceFrom(m, level);
    ++m.run.pc;
    pushOperator(c, t);
  }
}

std::optional<std::uint16_t> signedWordOf(ConstValueRef v) {
  const std::uint16_t h = v.header();
  if (h == kZeroHeader) return 0;
  if (lengthOf(h) != 1 || typeOf(h) != Type::Integer) return std::nullopt;
  const std::uint16_t w = v.word(0);
  if (w > kShortMax) return std::nullopt;
  return makeShortWord(w, isNegative(h));
}

}  // namespace

void evaluate(Machine& m) {
  const std::uint8_t t = runExpression(m, kGeneralSentinel);
  if (t >= kFirstConstantToken) raise(Msg::SyntaxError);
}

void evaluateToParen(Machine& m) {
  const std::uint8_t t = runExpression(m, kParenSentinel);
  if (t != kCloseParen) raise(Msg::SyntaxError);
  ++m.run.pc;
}

void evaluateTwoArguments(Machine& m) {
  evaluate(m);
  if (peek(m) != tok::kComma) raise(Msg::SyntaxError);
  ++m.run.pc;
  evaluateToParen(m);
}

std::optional<std::uint16_t> topAsWord(Machine& m) {
  const ConstValueRef v = topValue(m);
  const std::uint16_t h = v.header();
  if (h == kZeroHeader) return 0;
  if (h == makeHeader(Type::Integer, 1)) return v.word(0);
  return std::nullopt;
}

std::optional<std::uint16_t> evaluateWordToParen(Machine& m) {
  evaluateToParen(m);
  return topAsWord(m);
}

std::optional<std::uint16_t> evaluateSignedWordToParen(Machine& m) {
  evaluateToParen(m);
  return signedWordOf(topValue(m));
}

StatementNumber evaluateStatementNumber(Machine& m) {
  evaluate(m);
  const ConstValueRef v = topValue(m);
  StatementNumber result{0, false};
  if (v.isZero()) {
    result = {0, true};
  } else if (typeOf(v.header()) == Type::Integer && v.length() == 1) {
    result = {v.word(0), !v.negative()};
  }
  drop(m);
  return result;
}

std::optional<std::uint16_t> evaluateWord(Machine& m) {
  evaluate(m);
  const auto w = topAsWord(m);
  drop(m);
  return w;
}

}  // namespace kestra::numbers
