// The function table: every built-in function keyword with its handler, and the evaluator's hooks.
#include "numbers/function_table.h"

#include "ems/ema_reference.h"
#include "exec/routines.h"
#include "exec/variables.h"
#include "files/data_files.h"
#include "files/directory_commands.h"
#include "functions/elementary/complex_functions.h"
#include "functions/elementary/constants.h"
#include "functions/elementary/elementary.h"
#include "functions/number_parts.h"
#include "functions/number_theory.h"
#include "functions/polynomials.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

namespace tokc = text::tokc;
namespace tokd = text::tokd;

constexpr FunctionTables makeFunctionTables() {
  FunctionTables t{};
  t.fetchVariable = &exec::fetchVariable;
  t.userFunction = &exec::callUserFunction;
  t.exponential = &functions::exponential;
  t.logarithm = &functions::logarithm;
  auto& c = t.tableC;
  auto& d = t.tableD;
  // Number theory.
  c[tokc::kGcd] = &functions::execGcd;
  d[tokd::kLcm] = &functions::execLcm;
  c[tokc::kIsqrt] = &functions::execIsqrt;
  c[tokc::kPrm] = &functions::execPrm;
  c[tokc::kNxtprm] = &functions::execNxtprm;
  c[tokc::kPrmdiv] = &functions::execPrmdiv;
  c[tokc::kEul] = &functions::execEul;
  c[tokc::kMoeb] = &functions::execMoeb;
  c[tokc::kKro] = &functions::execKro;
  c[tokc::kModinv] = &functions::execModinv;
  c[tokc::kModpow] = &functions::execModpow;
  d[tokd::kModsqrt] = &functions::execModsqrt;
  c[tokc::kFactorial] = &functions::execFactorial;
  c[tokc::kCombi] = &functions::execCombi;
  c[tokc::kOdd] = &functions::execOdd;
  c[tokc::kEven] = &functions::execEven;
  // Parts of numbers and the smallest real.
  c[tokc::kRe] = &functions::execRe;
  c[tokc::kIm] = &functions::execIm;
  c[tokc::kConj] = &functions::execConj;
  d[tokd::kNum] = &functions::execNum;
  d[tokd::kDen] = &functions::execDen;
  c[tokc::kAlen] = &functions::execAlen;
  c[tokc::kEps] = &functions::execEps;
  c[tokc::kBit] = &functions::execBit;
  c[tokc::kSft] = &functions::execSft;
  d[tokd::kBitcount] = &functions::execBitcount;
  d[tokd::kBitand] = &functions::execBitand;
  d[tokd::kBitor] = &functions::execBitor;
  d[tokd::kBitxor] = &functions::execBitxor;
  d[tokd::kBitset] = &functions::execBitset;
  d[tokd::kBitreset] = &functions::execBitreset;
  d[tokd::kBitreverse] = &functions::execBitreverse;
  c[tokc::kRnd] = &functions::execRnd;
  c[tokc::kIrnd] = &functions::execIrnd;
  // Polynomials and the modulus.
  c[tokc::kPoly] = &functions::execPoly;
  c[tokc::kCoeff] = &functions::execCoeff;
  c[tokc::kVal] = &functions::execVal;
  d[tokd::kDeg] = &functions::execDeg;
  d[tokd::kLcoeff] = &functions::execLcoeff;
  d[tokd::kCcoeff] = &functions::execCcoeff;
  d[tokd::kMonic] = &functions::execMonic;
  d[tokd::kDiff] = &functions::execDiff;
  d[tokd::kModmul] = &functions::execModmul;
  d[tokd::kModulus] = &functions::execModulusOperand;
  // Elementary functions and constants.
  c[tokc::kSqrt] = &functions::execSqrt;
  c[tokc::kExp] = &functions::execExp;
  c[tokc::kLog] = &functions::execLog;
  c[tokc::kSin] = &functions::execSin;
  c[tokc::kCos] = &functions::execCos;
  c[tokc::kTan] = &functions::execTan;
  c[tokc::kAtan] = &functions::execAtan;
  c[tokc::kSinh] = &functions::execSinh;
  c[tokc::kCosh] = &functions::execCosh;
  c[tokc::kArg] = &functions::execArg;
  c[tokc::kPiTimes] = &functions::execPiTimes;
  c[tokc::kBesselj] = &functions::execBesselj;
  c[tokc::kBesseli] = &functions::execBesseli;
  c[tokc::kPi] = &functions::execPiConstant;
  c[tokc::kE] = &functions::execEConstant;
  c[tokc::kEuler] = &functions::execEulerConstant;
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
