/*
 * Parses one operand at m.run.pc by looking up the byte there in a 256-entry handler table built
 * at compile time, and each handler moves pc past what it consumed. Literal handlers push a slot
 * and write the value's header and words directly. Strings, `res`, parentheses, variables and
 * function calls go to stack, evaluator and function-table helpers. Bytes with no handler of their
 * own raise IllegalParameter below 0x80 and SyntaxError from 0x80 up.
 */
#include "numbers/operand.h"

#include <array>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/function_table.h"
#include "numbers/literals.h"
#include "numbers/value.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

using OperandHandler = void (*)(Machine& m);
namespace tok = text::tok;

constexpr std::uint8_t kUnderscore = '_';
constexpr std::uint8_t kPolynomialLetter = 'X';

std::uint8_t codeByte(Machine& m, std::uint16_t pos) { return *m.data(pos); }

[[noreturn]] void notAnOperand(Machine&) { raise(Msg::SyntaxError); }
[[noreturn]] void notAnOperandCharacter(Machine&) { raise(Msg::IllegalParameter); }

/// A fraction or an imaginary suffix may follow a decimal constant.
bool suffixFollows(std::uint8_t next) { return next == tok::kFractionMark || next == tok::kImagUnit; }

// The zero token is one byte and its value is just the zero header. A fraction mark or imaginary
// unit right after it sends the rest of the literal to finishNumberLiteral.
void parseZero(Machine& m) {
  ++m.run.pc;
  ValueRef(m.data(pushSlot(m.calc))).setZero();
  if (suffixFollows(codeByte(m, m.run.pc))) finishNumberLiteral(m);
}

void parseWordLiteral(Machine& m) {
  // The token is followed by a two-byte word, so pc moves by three. A word of 0 gets the zero
  // header rather than a one-word integer, so isTrue sees it as false; 5 becomes an Integer header
  // of length 1 with word 0 equal to 5.
  const std::uint16_t w = loadWord(m.data(static_cast<std::uint16_t>(m.run.pc + 1)));
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 3);
  const ValueRef v(m.data(pushSlot(m.calc)));
  v.setHeader(w == 0 ? kZeroHeader : makeHeader(Type::Integer, 1));
  v.setWord(0, w);
  if (suffixFollows(codeByte(m, m.run.pc))) finishNumberLiteral(m);
}

// Unlike the word and zero literals, this one always goes through finishNumberLiteral after the
// coded integer is pushed.
void parseLongLiteral(Machine& m) {
  ++m.run.pc;
  pushCodedInteger(m);
  finishNumberLiteral(m);
}

// A hex token must be followed by a long-integer token, otherwise SyntaxError. No fraction or
// imaginary suffix is handled after it.
void parseHexLiteral(Machine& m) {
  ++m.run.pc;
  if (codeByte(m, m.run.pc) != tok::kLongInt) raise(Msg::SyntaxError);
  ++m.run.pc;
  pushCodedInteger(m);
}

// Counts the bytes up to the closing quote before pushing anything. It raises Overflow as soon as
// the count passes the limit, so with a word limit of 100 the 201st byte fails.
void parseString(Machine& m) {
  const std::uint16_t limit = maxStringBytes(m);
  const std::uint16_t first = static_cast<std::uint16_t>(m.run.pc + 1);
  std::uint16_t count = 0;
  while (codeByte(m, static_cast<std::uint16_t>(first + count)) != tok::kQuote) {
    if (++count > limit) raise(Msg::Overflow);
  }
  ValueRef v(m.data(pushSlot(m)));
  v.setHeader(stringHeader(count));
  // Zeroing the last word before the byte copy leaves its second byte 0 when the count is odd;
  // with 3 bytes, the fourth byte of the payload stays 0.
  if (count & 1) v.setWord(v.length() - 1u, 0);  // the unused half of an odd last word
  for (std::uint16_t i = 0; i < count; ++i) v.payload()[i] = codeByte(m, static_cast<std::uint16_t>(first + i));
  // The extra 1 skips the closing quote.
  m.run.pc = static_cast<std::uint16_t>(first + count + 1);
}

void parseParenthesis(Machine& m) {
  ++m.run.pc;
  evaluateToParen(m);
}

void parseRes(Machine& m) {
  ++m.run.pc;
  pushValue(m, resValue(m));
}

void parseImaginaryUnit(Machine& m) {
  ++m.run.pc;
  pushImaginaryUnit(m);
}

// A function token is two bytes: the table token and the function byte at pc+1. An empty table
// entry is a SyntaxError. Pc moves past both bytes before the handler runs, so the handler reads
// what follows.
void parseFunction(Machine& m, const std::array<FunctionHandler, 256>& table) {
  const std::uint8_t t = codeByte(m, static_cast<std::uint16_t>(m.run.pc + 1));
  const FunctionHandler handler = table[t];
  if (handler == nullptr) raise(Msg::SyntaxError);
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
  handler(m);
}

/// `_X` (the tokenizer stores `_` and `_x` so): the polynomial variable, over the integers modulo
/// the modulus when one is set.
void parsePolynomialVariable(Machine& m) {
  // Without a modulus, X is built as two coefficients, a zero-header value and the integer 1. With
  // a modulus, the modulus word is followed by coefficients 0 and 1 as bare words.
  if (codeByte(m, static_cast<std::uint16_t>(m.run.pc + 1)) != kPolynomialLetter) raise(Msg::IllegalParameter);
  m.run.pc = static_cast<std::uint16_t>(m.run.pc + 2);
  const ValueRef v(m.data(pushSlot(m)));
  const std::uint16_t modulus = m.settings.modulus;
  if (modulus == 0) {
    v.setHeader(makeHeader(Type::Polynomial, 4));
    v.setWord(0, 2);  // two coefficients: 0 and 1
    v.setWord(1, kZeroHeader);
    v.setWord(2, makeHeader(Type::Integer, 1));
    v.setWord(3, 1);
  } else {
    v.setHeader(makeHeader(Type::ModPolynomial, 3));
    v.setWord(0, modulus);
    v.setWord(1, 0);
    v.setWord(2, 1);
  }
}

void parseUserFunction(Machine& m) {
  // `fn` is only an operand once a user-function handler is registered in kFunctions.
  if (kFunctions.userFunction == nullptr) raise(Msg::SyntaxError);
  ++m.run.pc;
  kFunctions.userFunction(m);
}

void parseVariable(Machine& m) { kFunctions.fetchVariable(m); }

void parseTableC(Machine& m) { parseFunction(m, kFunctions.tableC); }
void parseTableD(Machine& m) { parseFunction(m, kFunctions.tableD); }

// Defaults are filled first and specific tokens overwrite them, so `_`, which lies below 0x80,
// ends up with its own handler.
constexpr std::array<OperandHandler, 256> makeOperandTable() {
  std::array<OperandHandler, 256> t{};
  for (unsigned b = 0; b < 0x80; ++b) t[b] = &notAnOperandCharacter;
  for (unsigned b = 0x80; b < 0x100; ++b) t[b] = &notAnOperand;
  t[tok::kQuote] = &parseString;
  t[tok::kOpenParen] = &parseParenthesis;
  t[tok::kTableC] = &parseTableC;
  t[tok::kTableD] = &parseTableD;
  for (unsigned b = tok::kShortVar; b <= tok::kFullArray; ++b) t[b] = &parseVariable;
  t[tok::kZero] = &parseZero;
  t[tok::kWordInt] = &parseWordLiteral;
  t[tok::kLongInt] = &parseLongLiteral;
  t[tok::kHex] = &parseHexLiteral;
  t[tok::kRes] = &parseRes;
  t[tok::kImagUnit] = &parseImaginaryUnit;
  t[tok::kFn] = &parseUserFunction;
  t[kUnderscore] = &parsePolynomialVariable;
  return t;
}

constexpr std::array<OperandHandler, 256> kOperands = makeOperandTable();

}  // namespace

std::uint16_t maxStringBytes(const Machine& m) { return static_cast<std::uint16_t>(2 * m.config.wordLimit); }

void parseOperand(Machine& m) { kOperands[codeByte(m, m.run.pc)](m); }

}  // namespace kestra::numbers
