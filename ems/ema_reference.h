// `ema(`[k`;`] i[`,` j]`)` in code: reading the array number and indices, and moving a value
// between an element and the calculation stack.
#pragma once
#include <cstdint>

#include "machine/messages.h"

namespace kestra {
struct Machine;
}

namespace kestra::ems {

/// The array number and the indices (or bounds) written after `ema(`.
struct EmaIndices {
  unsigned k = 0;
  std::uint16_t i = 0;
  std::uint16_t j = 0;
};

/// True when the code at m.run.pc is the `ema(` token (the table C prefix and its byte).
bool atEmaToken(Machine& m);

/// Evaluates an index or bound: a non-negative integer of at most one word, else `refused`.
/// Nothing stays pushed.
std::uint16_t readIndex(Machine& m, Msg refused);
/// Checks an array number read as an index: Msg::IllegalParameter above 15.
unsigned arrayNumber(std::uint16_t value);
/// Reads `[k;] i [, j] )` from m.run.pc (just after `ema(`) through the closing bracket. Raises
/// Msg::IllegalParameter for k above 15 or a bad index, Msg::SyntaxError for a missing `)`.
EmaIndices readIndices(Machine& m);
/// Reads an element reference (m.run.pc just after `ema(`) and returns the element. Errors as
/// readIndices and ems::element.
std::uint8_t* readElement(Machine& m);

/// Pushes a copy of the value held in `element`.
void pushElement(Machine& m, const std::uint8_t* element);
/// Stores the value at data-area offset `value` into `element`: Msg::Overflow, with the element
/// unchanged, when it is longer than the element capacity.
void storeElement(Machine& m, std::uint8_t* element, std::uint16_t value);

/// The `ema(` operand of expressions: m.run.pc just after the token; pushes the element's value.
void fetchEma(Machine& m);

}  // namespace kestra::ems
