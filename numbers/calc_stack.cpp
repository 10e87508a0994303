/*
 * Machine-level forms of the calculation-stack operations: the slot steps forward to the inline
 * CalcStack versions, while reset, mark and restore, scratch checks and value pushes work on
 * m.calc directly. The top moves down by slotBytes on each push, between the floor and the `res`
 * slot at the bottom.
 */
#include "numbers/calc_stack.h"

#include "machine/machine.h"
#include "machine/messages.h"

namespace kestra::numbers {

void resetCalcStack(Machine& m) {
  m.recomputeCalcFloor();
  // With the bottom at `res`, depth counts only pushed values, and the first push lands one slot
  // below `res`.
  m.calc.bottom = m.layout.resSlot;
  m.calc.top = m.calc.bottom;
  m.calc.opDepth = 0;
  m.calc.nesting = 0;
}

CalcMark markCalcStack(const Machine& m) { return {m.calc.top, m.calc.opDepth, m.calc.nesting}; }

void restoreCalcStack(Machine& m, const CalcMark& mark) {
  m.calc.top = mark.top;
  m.calc.opDepth = mark.opDepth;
  m.calc.nesting = mark.nesting;
}

std::uint16_t pushSlot(Machine& m) { return pushSlot(m.calc); }
std::uint16_t popForBinary(Machine& m) { return popForBinary(m.calc); }
void drop(Machine& m) { drop(m.calc); }

void checkScratch(Machine& m, unsigned k) {
  // For example, top 0x8000, slotBytes 100 and k 3 need a floor at or below 0x8000 - 300.
  if (int{m.calc.top} - int(k) * int{m.calc.slotBytes} < int{m.calc.floor}) raise(Msg::CalcStackFull);
}

std::uint16_t scratchSlot(const Machine& m, unsigned i) {
  return static_cast<std::uint16_t>(m.calc.top - i * m.calc.slotBytes);
}

unsigned depth(const Machine& m) {
  return m.calc.slotBytes == 0 ? 0u : (m.calc.bottom - m.calc.top) / m.calc.slotBytes;
}

ValueRef topValue(Machine& m) { return ValueRef(m.data(m.calc.top)); }
ValueRef valueAt(Machine& m, std::uint16_t offset) { return ValueRef(m.data(offset)); }
ValueRef resValue(Machine& m) { return ValueRef(m.data(m.layout.resSlot)); }

void pushValue(Machine& m, ConstValueRef v) {
  // A slot holds the word limit plus the header; nothing longer may be copied into one.
  if (v.length() > m.config.wordLimit) raise(Msg::Overflow);
  const std::uint16_t slot = pushSlot(m);
  ValueRef(m.data(slot)).assign(v);
}

void pushWord(Machine& m, std::uint16_t magnitude, bool negative) {
  ValueRef v(m.data(pushSlot(m)));
  // Zero always goes through setZero, so a negative zero is never pushed.
  if (magnitude == 0) {
    v.setZero();
    return;
  }
  v.setHeader(makeHeader(Type::Integer, 1, negative));
  v.setWord(0, magnitude);
}

}  // namespace kestra::numbers
