// The built-in functions as expression operands: one handler per token of table C (behind 0x80)
// and table D (behind 0xB2). A handler is entered with m.run.pc just after the keyword (whose
// spelling includes its `(` where it takes arguments), reads its arguments with the readers of
// functions/arguments.h and leaves exactly one value pushed, pc after its closing parenthesis.
//
// Only the types and the table's name live here, so that the evaluator can dispatch through it;
// the table itself is defined above every folder that adds handlers (commands/function_table.cpp).
#pragma once
#include <array>
#include <cstdint>

#include "numbers/value.h"

namespace kestra {
struct Machine;
}

namespace kestra::numbers {

using FunctionHandler = void (*)(Machine& m);
/// A function applied in place to a value.
using ValueFunction = void (*)(Machine& m, ValueRef v);

struct FunctionTables {
  std::array<FunctionHandler, 256> tableC;  // nullptr: not a function ("Syntax error")
  std::array<FunctionHandler, 256> tableD;
  FunctionHandler userFunction;  // `fn`: entered with pc just after the token
  // A variable or array element: entered with pc at its type byte, pushes a copy of its value.
  FunctionHandler fetchVariable;
  // e^v and log v of a number or a complex value, for `^` with a real or complex exponent.
  ValueFunction exponential;
  ValueFunction logarithm;
};

/// The tables, built once by one constant initialiser; each function's owner adds its entry there.
/// The evaluator reaches the variables and the user functions only through these hooks.
extern const FunctionTables kFunctions;

}  // namespace kestra::numbers
