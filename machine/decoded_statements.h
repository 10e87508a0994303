// The dispatch loop's side table of decoded assignments: `v = ...` decoded once into its fast form
// (or the mark that it has none) and kept by code position, with the code bytes it was decoded
// from. An entry is used only
// while those bytes are still in place, so editing, linking, unlinking, `poke` or new code in an
// `eval(` slot can never run a stale one; it holds nothing a run or a frozen image needs.
#pragma once
#include <array>
#include <cstdint>

namespace kestra::exec {

/// Code bytes an entry can cover: the target's type byte to the token after the statement.
constexpr std::uint16_t kDecodedCodeBytes = 32;
constexpr std::uint16_t kDecodedCodeWords = kDecodedCodeBytes / 8;

/// One operand: a plain variable (the value field of its entry) or a one-word literal.
struct DecodedOperand {
  bool variable = false;
  std::uint16_t field = 0;    // a variable's value field
  std::uint16_t literal = 0;  // a literal's value
};

/// What an assignment is: one of the fast forms, or None for any other (its table handler runs it).
enum class DecodedForm : std::uint8_t { None, Copy, Sum, Difference };

struct DecodedAssignment {
  std::uint16_t pc = 0;  // the position just after the target's type byte; 0 for an empty entry
  std::uint16_t end = 0;  // the position after the statement
  std::uint8_t targetCode = 0;
  DecodedForm form = DecodedForm::None;
  std::uint16_t target = 0;  // the value field of the target's entry
  DecodedOperand a;          // the source of a copy
  DecodedOperand b;
  // The code bytes the decoding read, from the type byte on, as little-endian words, and which
  // bytes count.
  std::array<std::uint64_t, kDecodedCodeWords> code{};
  std::array<std::uint64_t, kDecodedCodeWords> mask{};
};

/// Entries by code position; positions that share an entry take turns.
constexpr std::uint16_t kDecodedEntries = 256;

struct DecodedStatements {
  std::array<DecodedAssignment, kDecodedEntries> entries{};

  DecodedAssignment& entryFor(std::uint16_t pc) { return entries[pc % kDecodedEntries]; }
};

}  // namespace kestra::exec
