// The argument readers every built-in function shares. A function keyword includes its `(`, so a
// handler starts on its first argument; earlier arguments end at a comma, the last one at the
// function's own `)`. A missing comma or closing parenthesis is "Syntax error". Each reader leaves
// pc behind what it consumed.
#pragma once
#include <array>
#include <cstdint>
#include <utility>

#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::functions {

/// Pushes an argument that a comma must follow, and consumes the comma (Msg::SyntaxError).
void readArgument(Machine& m);
/// Pushes the last argument and consumes the `)` after it (Msg::SyntaxError).
void readLastArgument(Machine& m);
/// Pushes the next argument of a list of any length and consumes what ends it: true after a
/// comma (more arguments follow), false after the closing parenthesis. Anything else raises
/// Msg::SyntaxError.
bool readListArgument(Machine& m);

/// The top value as zero or a positive one-word integer, dropped; Msg::IllegalParameter otherwise.
std::uint16_t takeWord(Machine& m);
/// Reads an argument as readArgument (or readLastArgument when `last`) and takes it as takeWord.
std::uint16_t readWordArgument(Machine& m, bool last);

/// Raises Msg::IllegalParameter unless `v` is an integer (of either sign).
void requireInteger(numbers::ConstValueRef v);

/// The `index`-th (0: the first, deepest) of the `count` arguments on top of the stack.
numbers::ValueRef argumentAt(Machine& m, unsigned count, unsigned index);
/// The `N` arguments on top of the stack, the first (deepest) first.
template <unsigned N>
std::array<numbers::ValueRef, N> topArguments(Machine& m) {
  return [&m]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<numbers::ValueRef, N>{argumentAt(m, N, I)...};
  }(std::make_index_sequence<N>{});
}
/// Reads the arguments of a function that takes exactly `N` (as readArgument, the last as
/// readLastArgument) and returns them, the first first. They stay on the stack.
template <unsigned N>
std::array<numbers::ValueRef, N> readArguments(Machine& m) {
  for (unsigned i = 1; i < N; ++i) readArgument(m);
  readLastArgument(m);
  return topArguments<N>(m);
}
/// Drops all but the first of the `count` arguments on top; the first becomes the top, where a
/// function leaves its result. The dropped values stay readable until the next push.
void keepFirstArgument(Machine& m, unsigned count);

/// Replaces the `count` arguments on top by the integer `value`.
void replaceArgumentsByWord(Machine& m, unsigned count, std::uint16_t value);

}  // namespace kestra::functions
