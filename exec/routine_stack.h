// The routine stack: a 16 KB save area in its own segment, growing upward, on which routine calls
// keep what `return` puts back. Everything on it is a value (Part of the value format: words, then
// the header word on top); a control word w is the one-word value w, or the zero value for 0.
// Records end with their tag on top:
//   0                       the start of a call's records
//   kind code << 8          old value of a parameter or local, its value-field address
//   kTagAddress (0x27)      argument's value field, parameter's old field contents, parameter's field
//   kTagField (0x26)        old contents of a value field, the field's address
//   kTagLabel (0x29)        old target of a label entry, the entry's index
//   kTagEmaDescriptor (0x28) four words of an expanded-memory array descriptor, the array number
#pragma once
#include <cstdint>

#include "exec/variables.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

constexpr std::uint16_t kTagFrame = 0;
constexpr std::uint16_t kTagAddress = 0x27;
constexpr std::uint16_t kTagField = 0x26;
constexpr std::uint16_t kTagLabel = 0x29;
constexpr std::uint16_t kTagEmaDescriptor = 0x28;
/// Tag of a saved parameter or local: its reference code in the high byte.
constexpr std::uint16_t kindTag(std::uint8_t code) { return static_cast<std::uint16_t>(code << 8); }

/// Pushes a control word. Raises Msg::StackFull past 16 KB.
void pushControl(Machine& m, std::uint16_t w);
/// Pops a control word. Raises Msg::NoDataInStack on an empty stack, Msg::StackMismatch when the
/// top is not a control word.
std::uint16_t popControl(Machine& m);

/// Saves the value of the variable at `ref` (a plain short, long or full-length variable) as a
/// kind record. Raises Msg::StackFull.
void saveVariable(Machine& m, const VarRef& ref);
/// Saves a value field (kTagField record).
void saveField(Machine& m, std::uint16_t field);

/// Saves the descriptor of expanded-memory array k (a local `dim ema(`). Raises Msg::StackFull.
void saveEmaDescriptor(Machine& m, unsigned k);

/// Undoes the records down to the start of the newest call (the tag-0 marker, which is popped).
/// Raises Msg::StackMismatch, Msg::NoDataInStack.
void restoreCall(Machine& m);

/// After an error with calls active: undoes the records that make names share storage or point
/// elsewhere (by-address parameters with their counts, array and label parameters, local arrays),
/// leaves the variables their current values and empties the stack.
void abandonCalls(Machine& m);

}  // namespace kestra::exec
