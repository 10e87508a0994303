#include "numbers/function_table.h"

namespace kestra::numbers {
namespace {

constexpr FunctionTables makeFunctionTables() {
  FunctionTables t{};
  // Entries are added here as the functions are built, e.g. t.tableC[tokc::kAbs] = &execAbs.
  return t;
}

}  // namespace

constinit const FunctionTables kFunctions = makeFunctionTables();

}  // namespace kestra::numbers
