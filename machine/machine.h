// The whole state of one interpreter: the emulated memory with its plan, and each subsystem's state.
// There is one Machine per process; handlers receive it by reference.
#pragma once
#include <cstdint>
#include <memory>

#include "machine/build_config.h"
#include "machine/calc_stack_state.h"
#include "machine/decoded_statements.h"
#include "machine/ems_state.h"
#include "machine/file_state.h"
#include "machine/memory_plan.h"
#include "machine/printer_state.h"
#include "machine/program_store_state.h"
#include "machine/real_memory.h"
#include "machine/run_state.h"
#include "machine/settings.h"
#include "machine/shell_state.h"
#include "machine/text_capture.h"
#include "machine/variable_table_state.h"
#include "platform/console.h"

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
  exec::DecodedStatements decoded;
  ShellState shell;
  PrinterState printer;
  EmsState ems;
  FileState files;
  std::uint8_t outputMask = 1;  // 1 screen, 2 printer, 4 and 8 redirect files, 16 numbered file, 32 capture
  std::uint8_t printMask = 1;   // the channels of `print` and `locate`
  std::uint8_t lprintMask = 2;  // the channels of `lprint` and `llocate`
  TextCapture capture;          // what the capture channel has taken

  /// Recomputes the calculation stack's floor after the program text changed size: one full slot
  /// above the text end.
  void recomputeCalcFloor() {
    calc.slotBytes = config.slotBytes();
    calc.floor = static_cast<std::uint16_t>(store.textEnd + calc.slotBytes);
  }

  /// Host pointer to an offset in the main data area.
  std::uint8_t* data(std::uint16_t off) { return mem.at(plan.dataSeg, off); }
  std::uint16_t dataWord(std::uint16_t off) const { return mem.word(RealMemory::linear(plan.dataSeg, off)); }
  void setDataWord(std::uint16_t off, std::uint16_t v) { mem.setWord(RealMemory::linear(plan.dataSeg, off), v); }
};

}  // namespace kestra
