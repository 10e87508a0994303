#include "exec/assignment.h"

#include <bit>
#include <cstring>

#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/byte_copy.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/integer_ops.h"
#include "numbers/operators.h"
#include "numbers/value.h"
#include "text/code.h"

namespace kestra::exec {
namespace {

using numbers::Type;
namespace tok = text::tok;

constexpr std::uint16_t kShortLimit = 0x8000;  // short magnitudes stay below this

/// The sign-magnitude word for a short target; refuses what a short variable cannot hold.
std::uint16_t shortWord(numbers::ConstValueRef v) {
  const std::uint16_t header = v.header();
  if (header == numbers::kZeroHeader) return 0;
  const Type type = numbers::typeOf(header);
  if (type == Type::Real || type == Type::String) raise(Msg::MustBeInteger);
  if (numbers::lengthOf(header) > 1) raise(Msg::Overflow);
  if (type != Type::Integer) raise(Msg::MustBeInteger);
  const std::uint16_t magnitude = v.word(0);
  if (magnitude >= kShortLimit) raise(Msg::Overflow);
  return static_cast<std::uint16_t>(magnitude | (header & numbers::kSignBit));
}

using numbers::isOperatorToken;
using numbers::kFirstConstantToken;

/// `v = w` with w a plain long or full-length variable and nothing after it, as in `A=B` of a
/// Euclid loop: the value moves from block to block without passing through a slot. Returns false,
/// having changed nothing, for any other form and wherever the general path would raise an error
/// (a full calculation stack, a poked header, Overflow for a long target).
bool copyPlainVariable(Machine& m, std::uint8_t targetCode, std::uint16_t targetSeg, std::uint16_t valuePos) {
  const std::uint8_t* data = m.data(0);
  const std::uint8_t code = data[valuePos];
  if (code != tok::kLongVar && code != tok::kFullVar) return false;
  const auto next = static_cast<std::uint16_t>(valuePos + 2 + data[valuePos + 1]);
  const std::uint8_t t = data[next];
  if (isOperatorToken(t) || t >= kFirstConstantToken) return false;
  if (!numbers::expressionFits(m.calc, 1)) return false;
  const std::uint16_t seg = numbers::loadWord(data + numbers::loadWord(data + valuePos + 2));
  const std::uint8_t* src = m.mem.at(RealMemory::linear(seg, 0));
  const std::uint16_t header = numbers::loadWord(src);
  const std::size_t bytes = 2u * numbers::sizeInWords(header);
  if (bytes > kParagraphBytes && bytes > m.config.slotBytes()) return false;
  if (targetCode == tok::kLongVar && numbers::lengthOf(header) > m.settings.wordSetting) return false;
  m.run.pc = next;
  std::uint8_t* dst = m.mem.at(RealMemory::linear(targetSeg, 0));
  if (dst == src) return true;
  // Blocks are whole paragraphs, so a short value moves as one paragraph.
  if (bytes <= kParagraphBytes) {
    std::memcpy(dst, src, kParagraphBytes);
  } else {
    numbers::copyBytes(dst, src, bytes);
  }
  return true;
}

/// Reads a plain long or full-length variable or a literal of at most one word at `pos` as an
/// integer of at most three words; false for any other operand or value. A variable's block is at
/// least a paragraph, so its first four words are read as one 8-byte load whatever the length.
bool readSmallOperand(Machine& m, std::uint16_t& pos, std::int64_t& value) {
  const std::uint8_t* data = m.data(0);
  const std::uint8_t code = data[pos];
  if (code == tok::kLongVar || code == tok::kFullVar) {
    const std::uint16_t seg = numbers::loadWord(data + numbers::loadWord(data + pos + 2));
    const std::uint8_t* block = m.mem.at(RealMemory::linear(seg, 0));
    const std::uint16_t header = numbers::loadWord(block);
    if (!numbers::bothAddableIntegers(header, numbers::kZeroHeader)) return false;
    std::uint64_t raw;
    std::memcpy(&raw, block + 2, sizeof raw);
    const auto magnitude = static_cast<std::int64_t>(raw & numbers::kSmallMagnitudeMask[numbers::lengthOf(header)]);
    value = numbers::isNegative(header) ? -magnitude : magnitude;
    pos = static_cast<std::uint16_t>(pos + 2 + data[pos + 1]);
    return true;
  }
  if (code == tok::kWordInt) {
    value = numbers::loadWord(data + pos + 1);
    pos = static_cast<std::uint16_t>(pos + 3);
    return true;
  }
  if (code == tok::kZero) {
    value = 0;
    pos = static_cast<std::uint16_t>(pos + 1);
    return true;
  }
  return false;
}

/// `v = a + b` or `v = a - b`, the counting statement of loops, with a and b plain variables or
/// one-word literals holding integers of up to three words and nothing after them: the sum is
/// written straight into the target's block. Returns false, having changed nothing, for any other
/// form, and wherever the general path could raise an error (a full calculation stack, a result
/// too long for a long target), so that the errors stay the general path's.
bool assignSmallSum(Machine& m, std::uint8_t targetCode, std::uint16_t targetSeg, std::uint16_t valuePos) {
  if (!numbers::expressionFits(m.calc, 2)) return false;
  std::uint16_t pos = valuePos;
  std::int64_t a = 0;
  std::int64_t b = 0;
  if (!readSmallOperand(m, pos, a)) return false;
  const std::uint8_t op = *m.data(pos);
  if (op != tok::kPlus && op != tok::kMinus) return false;
  ++pos;
  if (!readSmallOperand(m, pos, b)) return false;
  const std::uint8_t end = *m.data(pos);
  if (end != tok::kColon && end != text::kCR) return false;
  const std::int64_t sum = op == tok::kPlus ? a + b : a - b;
  const std::uint64_t magnitude = sum < 0 ? static_cast<std::uint64_t>(-sum) : static_cast<std::uint64_t>(sum);
  const auto words = static_cast<std::uint16_t>((std::bit_width(magnitude) + 15) / 16);
  if (targetCode == tok::kLongVar && words > m.settings.wordSetting) return false;
  // A block is at least one paragraph, room for the header and four words.
  numbers::storeSmallInteger(numbers::ValueRef(m.mem.at(RealMemory::linear(targetSeg, 0))), sum);
  m.run.pc = pos;
  return true;
}

}  // namespace

void storeValue(Machine& m, const VarRef& target, std::uint16_t value) {
  const numbers::ConstValueRef v(m.data(value));
  switch (classOf(target.code)) {
    case VarClass::Short:
      m.mem.setWord(target.linear(), shortWord(v));
      return;
    case VarClass::Long:
      if (v.length() > m.settings.wordSetting) raise(Msg::Overflow);
      break;
    case VarClass::Full:
      break;
  }
  copyValueBytes(m.mem.at(target.linear()), v.bytes(), v.sizeBytes());
}

void execAssign(Machine& m) {
  // Entered just after the type byte. `v = e` to a long or full-length variable, the hot case of
  // loops, is done here without building a reference; every other form takes the general path.
  const std::uint8_t* data = m.data(0);  // the main data area is one contiguous segment
  const auto pos = static_cast<std::uint16_t>(m.run.pc - 1);
  const std::uint8_t code = data[pos];
  const auto after = static_cast<std::uint16_t>(pos + 2 + data[pos + 1]);
  if ((code == tok::kLongVar || code == tok::kFullVar) && data[after] == tok::kEq) [[likely]] {
    const std::uint16_t seg = numbers::loadWord(data + numbers::loadWord(data + pos + 2));
    if (copyPlainVariable(m, code, seg, static_cast<std::uint16_t>(after + 1))) return;
    if (assignSmallSum(m, code, seg, static_cast<std::uint16_t>(after + 1))) return;
    m.run.pc = static_cast<std::uint16_t>(after + 1);
    numbers::evaluate(m);
    const std::uint8_t* src = data + m.calc.top;
    const std::uint16_t header = numbers::loadWord(src);
    if (code == tok::kLongVar && numbers::lengthOf(header) > m.settings.wordSetting) raise(Msg::Overflow);
    const std::size_t bytes = 2u * numbers::sizeInWords(header);
    // A variable's block is whole paragraphs and a slot far larger, so one paragraph moves as a
    // unit.
    std::uint8_t* dst = m.mem.at(RealMemory::linear(seg, 0));
    if (bytes <= kParagraphBytes) {
      std::memcpy(dst, src, kParagraphBytes);
    } else {
      numbers::copyBytes(dst, src, bytes);
    }
    numbers::drop(m);
    return;
  }
  execAssignGeneral(m);
}

void execAssignGeneral(Machine& m) {
  m.run.pc = static_cast<std::uint16_t>(m.run.pc - 1);
  const VarRef target = variableAddress(m);
  const std::uint8_t op = *m.data(m.run.pc);
  ++m.run.pc;
  if (op == tok::kEq) {
    numbers::evaluate(m);
  } else {
    if (!isOperatorToken(op) || *m.data(m.run.pc) != tok::kEq) raise(Msg::SyntaxError);
    ++m.run.pc;
    pushVariableValue(m, target);
    numbers::evaluate(m);
    numbers::applyBinary(m, op);
  }
  storeValue(m, target, m.calc.top);
  numbers::drop(m);
}

}  // namespace kestra::exec
