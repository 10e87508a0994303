// The function table: every built-in function keyword with its handler, and the evaluator's hooks.
#include "numbers/function_table.h"

#include "ems/ema_reference.h"
#include "exec/variables.h"
#include "files/data_files.h"
#include "files/directory_commands.h"
#include "functions/number_theory.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

namespace tokc = text::tokc;
namespace tokd = text::tokd;

constexpr FunctionTables makeFunctionTables() {
  FunctionTables t{};
  t.fetchVariable = &exec::fetchVariable;
  auto& c = t.tableC;
  auto& d = t.tableD;
  // Number theory.
  c[tokc::kGcd] = &functions::execGcd;
  d[tokd::kLcm] = &functions::execLcm;
  c[tokc::kOdd] = &functions::execOdd;
  c[tokc::kEven] = &functions::execEven;
  // Expanded-memory arrays.
  c[tokc::kEma] = &ems::fetchEma;
  // Data files.
  c[tokc::kEof] = &files::execEof;
  c[tokc::kFile1Element] = &files::execFile1;
  c[tokc::kFile2Element] = &files::execFile2;
  c[tokc::kFile3Element] = &files::execFile3;
  // The system.
  c[tokc::kDir] = &files::execDirOperand;
  c[tokc::kDate] = &files::execDateOperand;
  c[tokc::kTime] = &files::execTimeOperand;
  d[tokd::kGetenv] = &files::execGetenv;
  d[tokd::kExist] = &files::execExist;
  return t;
}

}  // namespace

constinit const FunctionTables kFunctions = makeFunctionTables();

}  // namespace kestra::numbers
