// The statement tables: one handler per token for the main tokens, table C (behind 0x80) and
// table D (behind 0xB2). Handlers are plain functions `void execX(Machine&)` declared by their
// owners; the tables wrap them into steps that tell the dispatch loop whether to go on.
#pragma once
#include <array>
#include <cstdint>

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// One statement step: runs the handler and returns false when the dispatch loop must hand control
/// back (the reason is in `m.run.exit`).
using Step = bool (*)(Machine&);

struct StatementTables {
  std::array<Step, 256> main;
  std::array<Step, 256> tableC;
  std::array<Step, 256> tableD;
};

/// The tables, built once by one constant initialiser in commands/statement_table.cpp, where each
/// statement's owner adds its entries.
extern const StatementTables kStatements;

/// Turns a plain handler into a step that always goes on.
template <void (*Handler)(Machine&)>
bool goOn(Machine& m) {
  Handler(m);
  return true;
}

/// Handler of every byte that is not a statement: raises "Syntax error".
[[noreturn]] void execNotStatement(Machine& m);

}  // namespace kestra::exec
