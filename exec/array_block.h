// Array blocks: a rectangular part of an ordinary or an expanded-memory array, read from the code
// as `a(`ranges`)` or `ema(`[k`;`] range[`,` range]`)`, and walked element by element in row-major
// order (the last index fastest) by precomputed distances.
#pragma once
#include <array>
#include <cstdint>

#include "exec/variables.h"
#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// The element kinds; two blocks can be exchanged only when their kinds agree.
enum class ElementKind : std::uint8_t { Short, Long, Full, Ema };

/// Elements of one block: its array's element layout and the part of the array it covers.
struct ArrayBlock {
  ElementKind kind = ElementKind::Short;
  std::uint16_t capacity = 0;      // longest value an element stores, in words (not for short)
  std::uint32_t elementBytes = 0;
  unsigned dims = 0;
  std::array<std::uint32_t, kMaxDims> count{};   // elements per dimension, each at least 1
  std::array<std::uint32_t, kMaxDims> stride{};  // element numbers between neighbours per dimension
  std::uint32_t first = 0;            // element number of the first element
  std::uint8_t* base = nullptr;       // ordinary array: its element 0
  std::uint32_t emaBase = 0;          // expanded-memory array: the address of its element 0
  std::uint32_t layoutStamp = 0;      // the page store's layout count when the block was read

  std::uint32_t size() const;
};

/// Reads a block at m.run.pc: a short, long or full-length array reference or `ema(`, then one
/// range per dimension (`lo..hi`, an index, or `*`) through the closing `)`. Raises
/// Msg::SyntaxError for another token, Msg::UndefinedVariable for an array that is not defined,
/// Msg::IllegalArrayIndex for a bad index or range, Msg::IllegalParameter for an EMA array number
/// above 15.
ArrayBlock readBlock(Machine& m);

/// Raises Msg::UndefinedVariable when the expanded-memory arrays were undefined or their pages
/// given back since `b` was read (by a routine that ran while an expression was evaluated).
void checkBlockStillValid(const Machine& m, const ArrayBlock& b);

/// Visits the elements of a block in row-major order.
class BlockWalk {
 public:
  BlockWalk(Machine& m, const ArrayBlock& b);
  /// The current element (its value, or the sign-magnitude word of a short element).
  std::uint8_t* element() const;
  /// Moves to the next element; after the last one the walk starts over.
  void next();

 private:
  Machine& m_;
  const ArrayBlock& b_;
  std::array<std::uint32_t, kMaxDims> index_{};
  std::uint32_t number_;
};

/// Room for a short element read as a value: header and one word.
using ShortValue = std::array<std::uint8_t, 4>;
/// The value an element holds; a short element becomes a one-word integer (or 0) in `scratch`.
numbers::ConstValueRef elementValue(const ArrayBlock& b, const std::uint8_t* element, ShortValue& scratch);

/// The store rule of a block's elements: refuses, with Msg::Overflow, what an element cannot
/// hold; a short element takes 0 or a one-word integer below 32768 in magnitude, and a real
/// offered to it by a fill (`fill`) is Msg::MustBeInteger.
void checkStorable(const ArrayBlock& b, numbers::ConstValueRef v, bool fill);
/// Stores `v`, already checked, into `element`.
void storeChecked(const ArrayBlock& b, std::uint8_t* element, numbers::ConstValueRef v);

}  // namespace kestra::exec
