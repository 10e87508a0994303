// The variable table and the variable heap.
#pragma once
#include <cstdint>

namespace kestra::exec {

struct VariableTable {
  std::uint16_t count = 0;
};

}  // namespace kestra::exec

namespace kestra {
struct Machine;
}

namespace kestra::exec {
/// The reset of the variables: empty table and heap, `res` 0, no modulus, generator seeded.
void resetVariables(Machine& m);
}  // namespace kestra::exec
