// The type-dispatch tables behind the operators: one handler per pair of operand classes. Each
// kind of value adds its handlers in operator_tables.cpp; a pair without a handler gets the
// table's default ("Illegal parameter", or the rule stated for the table).
//
// Handlers may use calculation-stack slots below the top as scratch from the second free slot
// on (after checkScratch): the first free slot holds the right operand of the operation.
#pragma once
#include "numbers/operators.h"
#include "numbers/type_class.h"

namespace kestra::numbers {

struct OperatorTables {
  PairTable<BinaryHandler> add;
  PairTable<BinaryHandler> multiply;
  PairTable<BinaryHandler> divide;     // `/`
  PairTable<BinaryHandler> quotient;   // `\`
  PairTable<BinaryHandler> remainder;  // `@`
  PairTable<BinaryHandler> ratio;      // `//`
  PairTable<BinaryHandler> power;      // `^` for exponents that are not integers, bases X and M
  PairTable<CompareHandler> equality;
  PairTable<CompareHandler> ordering;
  std::array<UnaryHandler, kTypeClasses> negate;
};

extern const OperatorTables kOperatorTables;

/// Raises Msg::IllegalParameter (the default of most tables).
[[noreturn]] void illegalPair(Machine& m, ValueRef left, ConstValueRef right);

}  // namespace kestra::numbers
