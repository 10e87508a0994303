// The function table: every built-in function keyword with its handler, and the evaluator's hooks.
#include "numbers/function_table.h"

#include "ems/ema_reference.h"
#include "exec/routines.h"
#include "exec/variables.h"
#include "files/data_files.h"
#include "functions/complex_parts.h"
#include "functions/number_theory.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

namespace tokc = text::tokc;
namespace tokd = text::tokd;

constexpr FunctionTables makeFunctionTables() {
  FunctionTables t{};
  t.fetchVariable = &exec::fetchVariable;
  t.userFunction = &exec::callUserFunction;
  auto& c = t.tableC;
  auto& d = t.tableD;
  // Number theory.
  c[tokc::kGcd] = &functions::execGcd;
  d[tokd::kLcm] = &functions::execLcm;
  c[tokc::kOdd] = &functions::execOdd;
  c[tokc::kEven] = &functions::execEven;
  // Complex parts and the smallest real.
  c[tokc::kRe] = &functions::execRe;
  c[tokc::kIm] = &functions::execIm;
  c[tokc::kConj] = &functions::execConj;
  c[tokc::kEps] = &functions::execEps;
  // Expanded-memory arrays.
  c[tokc::kEma] = &ems::fetchEma;
  // Data files.
  c[tokc::kEof] = &files::execEof;
  c[tokc::kFile1Element] = &files::execFile1;
  c[tokc::kFile2Element] = &files::execFile2;
  c[tokc::kFile3Element] = &files::execFile3;
  return t;
}

}  // namespace

constinit const FunctionTables kFunctions = makeFunctionTables();

}  // namespace kestra::numbers
