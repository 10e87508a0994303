// The statements of loops that the dispatch loop runs itself, without a table handler: `v = w`,
// `v = a + b` and `v = a - b` on small integers, and `next` of a long variable with a positive
// step. They read code and memory through host pointers fetched once per dispatch loop and take
// the position in and out by value; an assignment is decoded once into a side table
// (machine/decoded_statements.h) and run from there while its code stays. Each declines (returns kDeclined, having changed nothing)
// wherever the table handler could do anything else, an error included; the statement's table
// handler then runs it as always, so every error keeps its place.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "exec/variables.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/integer_ops.h"
#include "numbers/short_word.h"
#include "numbers/value.h"
#include "text/code.h"

namespace kestra::exec {

/// What a fast statement returns instead of a position when the table handler must run it.
constexpr std::uint16_t kDeclined = 0;

/// What the fast statements work with, fetched once per dispatch loop: host pointers to the
/// emulated memory and the main data area, fixed while the loop runs, and whether the stacks were
/// seen to have room for the evaluation a fast statement stands in for. Only a table handler can
/// change the stacks, so the loop forgets that after each one.
struct FastView {
  std::uint8_t* memory;  // linear address 0
  std::uint8_t* data;    // offset 0 of the main data area: any 16-bit position indexes it
  bool roomSeen;

  /// The block at offset 0 of `seg`: below the 1 MB end, so no wrap is needed.
  std::uint8_t* block(std::uint16_t seg) const { return memory + (std::uint32_t{seg} << 4); }
  std::uint16_t word(std::uint16_t pos) const { return numbers::loadWord(data + pos); }
  /// The block of a long or full-length variable whose value field is at `field`.
  std::uint8_t* variableBlock(std::uint16_t field) const { return block(word(field)); }
};

inline FastView fastView(Machine& m) { return {m.mem.at(std::uint32_t{0}), m.data(0), false}; }

namespace fast {

namespace tok = text::tok;

/// Operands of the largest evaluation a fast statement stands in for (`a + b`).
constexpr unsigned kMostOperands = 2;

/// True when the stacks have room for the evaluation of kMostOperands operands, where the
/// evaluator would raise "Calculation stack full"; a statement that finds none is declined.
inline bool haveRoom(Machine& m, FastView& v) {
  if (!v.roomSeen) v.roomSeen = numbers::expressionFits(m.calc, kMostOperands);
  return v.roomSeen;
}

/// Magnitude of an integer of at most three words, read as one 8-byte load: a variable's block is
/// at least a paragraph, so the load stays inside it whatever the length.
inline std::uint64_t blockMagnitude(const std::uint8_t* block, std::uint16_t header) {
  std::uint64_t raw;
  std::memcpy(&raw, block + 2, sizeof raw);
  return raw & numbers::kSmallMagnitudeMask[numbers::lengthOf(header)];
}

/// Stores a magnitude of at most 64 bits as one 8-byte store behind `header`.
inline void storeBlockMagnitude(std::uint8_t* block, std::uint64_t magnitude, std::uint16_t header) {
  std::memcpy(block + 2, &magnitude, sizeof magnitude);
  numbers::storeWord(block, header);
}

/// Words of a magnitude.
inline std::uint16_t magnitudeWords(std::uint64_t magnitude) {
  return static_cast<std::uint16_t>((std::bit_width(magnitude) + 15) / 16);
}

/// True when the code from `pc - 1` on still holds the bytes `d` was decoded from.
inline bool stillDecoded(const FastView& v, const DecodedAssignment& d, std::uint16_t pc) {
  const std::uint8_t* code = v.data + pc - 1;
  std::uint64_t differ = 0;
  for (std::uint16_t i = 0; i < kDecodedCodeWords; ++i) {
    std::uint64_t w;
    std::memcpy(&w, code + 8 * i, sizeof w);
    differ |= (w ^ d.code[i]) & d.mask[i];
  }
  return d.pc == pc && differ == 0;
}

/// The value of an operand, when it is a literal or a variable holding an integer of at most
/// three words.
struct OperandValue {
  std::int64_t value;
  bool small;
};
inline OperandValue operandValue(const FastView& v, const DecodedOperand& o) {
  if (!o.variable) return {o.literal, true};
  const std::uint8_t* block = v.variableBlock(o.field);
  const std::uint16_t header = numbers::loadWord(block);
  if (!numbers::isSmallInteger(header, 3)) return {0, false};
  const auto magnitude = static_cast<std::int64_t>(blockMagnitude(block, header));
  return {numbers::isNegative(header) ? -magnitude : magnitude, true};
}

/// `v = w`: the value moves from block to block without passing through a slot.
inline std::uint16_t copyVariable(Machine& m, const DecodedAssignment& d, std::uint8_t* target,
                                  const std::uint8_t* source) {
  const std::uint16_t header = numbers::loadWord(source);
  const std::size_t bytes = 2u * numbers::sizeInWords(header);
  // A header poked past the slot size is left to the fetch.
  if (bytes > kParagraphBytes && bytes > m.config.slotBytes()) return kDeclined;
  if (d.targetCode == tok::kLongVar && numbers::lengthOf(header) > m.settings.wordSetting) return kDeclined;
  if (target == source) return d.end;
  copyValueInParagraphs(target, source, bytes);
  return d.end;
}

/// `v = a + b` or `v = a - b` on small integers (the counting statement of loops): the result goes
/// straight into the target's block.
inline std::uint16_t assignSum(Machine& m, const FastView& v, const DecodedAssignment& d, std::uint8_t* target) {
  const OperandValue a = operandValue(v, d.a);
  const OperandValue b = operandValue(v, d.b);
  if (!a.small || !b.small) return kDeclined;
  const std::int64_t sum = d.form == DecodedForm::Sum ? a.value + b.value : a.value - b.value;
  const bool negative = sum < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(sum) : static_cast<std::uint64_t>(sum);
  const std::uint16_t words = magnitudeWords(magnitude);
  if (d.targetCode == tok::kLongVar && words > m.settings.wordSetting) return kDeclined;
  static_assert(numbers::makeHeader(numbers::Type::Integer, 0) == numbers::kZeroHeader);
  storeBlockMagnitude(target, magnitude, numbers::makeHeader(numbers::Type::Integer, words, negative));
  return d.end;
}

/// Runs a decoded assignment.
inline std::uint16_t runDecoded(Machine& m, FastView& v, const DecodedAssignment& d) {
  if (d.form == DecodedForm::None || !haveRoom(m, v)) return kDeclined;
  std::uint8_t* target = v.variableBlock(d.target);
  if (d.form == DecodedForm::Copy) return copyVariable(m, d, target, v.variableBlock(d.a.field));
  return assignSum(m, v, d, target);
}

}  // namespace fast

/// Decodes the assignment at `pc` of the main data area `data` (just after its target's type
/// byte) into `d`: `v = w`, `v = a + b` or `v = a - b`, v a plain long or full-length variable, w a
/// plain variable, a and b plain variables, one-word literals or 0, and the token after the
/// statement one that ends an expression; form None for any other statement. Code longer than an
/// entry keeps is decoded with pc 0, to be decoded again each time.
void decodeAssignment(const std::uint8_t* data, std::uint16_t pc, DecodedAssignment& d);

/// Runs the assignment at `pc` (just after its target's type byte) when it is of a fast form,
/// from its decoded entry while its code stays as it was decoded, and the operands and target
/// allow (small integers for a sum, a value the target's class holds). Returns the position after
/// the statement, or kDeclined.
inline std::uint16_t assignFast(Machine& m, FastView& v, std::uint16_t pc) {
  DecodedAssignment& d = m.decoded.entryFor(pc);
  if (!fast::stillDecoded(v, d, pc)) decodeAssignment(v.data, pc, d);
  return fast::runDecoded(m, v, d);
}

/// `next` [v] of a loop over a long variable with a positive step, the variable holding a
/// nonnegative integer of at most three words; `pc` is just after the `next` token. Returns the
/// loop body's position while passes remain, else the position after the statement; kDeclined
/// for any other loop and wherever the step would be refused.
inline std::uint16_t nextFast(Machine& m, const FastView& v, std::uint16_t pc) {
  RunState& r = m.run;
  if (r.loopDepth == 0) return kDeclined;
  LoopFrame& f = r.loops[r.loopDepth - 1];
  if (f.kind != text::tok::kLongVar || numbers::shortNegative(f.step) || f.body == 0) return kDeclined;
  std::uint16_t end = pc;
  if (text::isVariableToken(v.data[pc])) {
    if (v.data[pc] != f.kind || v.word(static_cast<std::uint16_t>(pc + 2)) != f.variable) return kDeclined;
    end = static_cast<std::uint16_t>(pc + 2 + v.data[pc + 1]);
  }
  std::uint8_t* block = v.variableBlock(f.variable);
  const std::uint16_t header = numbers::loadWord(block);
  if ((header & (numbers::kTypeMask | numbers::kSignBit)) != 0 || numbers::lengthOf(header) > 3) return kDeclined;
  const std::uint64_t magnitude = fast::blockMagnitude(block, header) + f.step;
  // The length grows only by a carry out of the top word (a poked leading zero word stays).
  const std::uint16_t words = std::max(fast::magnitudeWords(magnitude), numbers::lengthOf(header));
  if (words > m.settings.wordSetting) return kDeclined;
  fast::storeBlockMagnitude(block, magnitude, numbers::makeHeader(numbers::Type::Integer, words));
  if (--f.count != 0) [[likely]] return f.body;
  --r.loopDepth;
  return end;
}

}  // namespace kestra::exec
