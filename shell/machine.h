// The whole state of one interpreter: the emulated memory with its plan, and each subsystem's state.
// There is one Machine per process; handlers receive it by reference.
#pragma once
#include <cstdint>
#include <memory>

#include "exec/run_state.h"
#include "exec/variables.h"
#include "machine/ems_state.h"
#include "machine/file_state.h"
#include "numbers/calc_stack.h"
#include "numbers/settings.h"
#include "platform/console.h"
#include "platform/real_memory.h"
#include "shell/build_config.h"
#include "shell/memory_plan.h"
#include "shell/shell_state.h"
#include "text/program_store.h"

namespace kestra {

struct Machine {
  BuildConfig config;
  DataLayout layout;
  MemoryPlan plan;
  RealMemory mem;
  std::unique_ptr<platform::Console> console;

  numbers::NumberSettings settings;
  numbers::CalcStack calc;
  text::ProgramStore store;
  exec::VariableTable vars;
  exec::RunState run;
  ShellState shell;
  EmsState ems;
  FileState files;
  std::uint8_t outputMask = 1;  // 1 screen, 2 printer, 4 and 8 redirect files, 16 numbered file

  /// Host pointer to an offset in the main data area.
  std::uint8_t* data(std::uint16_t off) { return mem.at(plan.dataSeg, off); }
  std::uint16_t dataWord(std::uint16_t off) const { return mem.word(RealMemory::linear(plan.dataSeg, off)); }
  void setDataWord(std::uint16_t off, std::uint16_t v) { mem.setWord(RealMemory::linear(plan.dataSeg, off), v); }
};

}  // namespace kestra
