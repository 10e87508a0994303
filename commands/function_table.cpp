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
#include "functions/machine_functions.h"
#include "functions/number_functions.h"
#include "functions/number_parts.h"
#include "functions/number_theory.h"
#include "functions/polynomials.h"
#include "functions/string_functions.h"
#include "text/code.h"

namespace kestra::numbers {
namespace {

namespace tokc = text::tokc;
namespace tokd = text::tokd;

// Built at compile time: t{} value-initializes every slot of tableC and tableD, and only the
// keywords assigned below get a handler; each table is indexed by the token byte of its own code
// set.
constexpr FunctionTables makeFunctionTables() {
  FunctionTables t{};
  // Hooks handed to the evaluator besides the keyword tables: the variable fetch, the
  // user-function call, and the exponential and logarithm routines.
  t.fetchVariable = &exec::fetchVariable;
  t.userFunction = &exec::callUserFunction;
  t.exponential = &functions::exponential;
  t.logarithm = &functions::logarithm;
  auto& c = t.tableC;
  auto& d = t.tableD;
  // Number theory.
  c[tokc::kGcd] = &functions::execGcd;
  // Each keyword goes into the table of its own code set, so gcd sits in tableC while lcm sits in
  // tableD.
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
  // modsqrt is a tokd code while modinv and modpow are tokc codes, so related functions can sit in
  // different tables.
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
  // Among the bit operations, only bit and sft are tokc codes; the rest are tokd codes.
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
  // coeff reads a coefficient here; as a statement the same tokc code goes to
  // functions::execCoeffAssign.
  c[tokc::kCoeff] = &functions::execCoeff;
  c[tokc::kVal] = &functions::execVal;
  d[tokd::kDeg] = &functions::execDeg;
  d[tokd::kLcoeff] = &functions::execLcoeff;
  d[tokd::kCcoeff] = &functions::execCcoeff;
  d[tokd::kMonic] = &functions::execMonic;
  d[tokd::kDiff] = &functions::execDiff;
  d[tokd::kModmul] = &functions::execModmul;
  // The modulus read as an operand; tokd::kModulus as a statement goes to functions::execModulus.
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
  // The constants are dispatched exactly like functions, each with a handler of its own.
  c[tokc::kPi] = &functions::execPiConstant;
  c[tokc::kE] = &functions::execEConstant;
  c[tokc::kEuler] = &functions::execEulerConstant;
  // Rounding, measures and kinds of values.
  c[tokc::kInt] = &functions::execInt;
  // floor is served by the same handler as int, so both give the same result for any operand.
  d[tokd::kFloor] = &functions::execInt;
  d[tokd::kCeil] = &functions::execCeil;
  c[tokc::kFix] = &functions::execFix;
  c[tokc::kRound] = &functions::execRound;
  c[tokc::kAbs] = &functions::execAbs;
  c[tokc::kSgn] = &functions::execSgn;
  c[tokc::kAbsmax] = &functions::execAbsmax;
  c[tokc::kAbsadd] = &functions::execAbsadd;
  c[tokc::kCvr] = &functions::execCvr;
  c[tokc::kMax] = &functions::execMax;
  c[tokc::kMin] = &functions::execMin;
  c[tokc::kLen] = &functions::execLen;
  d[tokd::kType] = &functions::execType;
  d[tokd::kAttrib] = &functions::execAttrib;
  // Strings and packed values.
  c[tokc::kLeft] = &functions::execLeft;
  c[tokc::kRight] = &functions::execRight;
  // mid reads here; as a statement the code goes to execMidAssign.
  c[tokc::kMid] = &functions::execMid;
  c[tokc::kAsc] = &functions::execAsc;
  c[tokc::kChr] = &functions::execChr;
  c[tokc::kSpc] = &functions::execSpc;
  d[tokd::kUpper] = &functions::execUpper;
  d[tokd::kLower] = &functions::execLower;
  d[tokd::kCutspc] = &functions::execCutspc;
  d[tokd::kCutlspc] = &functions::execCutlspc;
  d[tokd::kInstr] = &functions::execInstr;
  d[tokd::kInstr2] = &functions::execInstr2;
  c[tokc::kMember] = &functions::execMember;
  c[tokc::kPack] = &functions::execPack;
  c[tokc::kStr] = &functions::execStr;
  d[tokd::kHex] = &functions::execHex;
  c[tokc::kEncode] = &functions::execEncode;
  c[tokc::kDecode] = &functions::execDecode;
  d[tokd::kZenkaku] = &functions::execZenkaku;
  d[tokd::kHankaku] = &functions::execHankaku;
  // The machine, the keyboard, logic lists and the array search.
  d[tokd::kPosx] = &functions::execPosx;
  d[tokd::kPosy] = &functions::execPosy;
  d[tokd::kXmax] = &functions::execXmax;
  d[tokd::kYmax] = &functions::execYmax;
  d[tokd::kVarptr] = &functions::execVarptr;
  d[tokd::kPeek] = &functions::execPeek;
  d[tokd::kPeekw] = &functions::execPeekw;
  d[tokd::kPeeks] = &functions::execPeeks;
  d[tokd::kInp] = &functions::execInp;
  d[tokd::kVersion] = &functions::execVersion;
  c[tokc::kInputChars] = &functions::execInputChars;
  c[tokc::kInkey] = &functions::execInkey;
  c[tokc::kAndBlock] = &functions::execAndList;
  c[tokc::kOrBlock] = &functions::execOrList;
  c[tokc::kFind] = &functions::execFind;
  // Expanded-memory arrays.
  c[tokc::kEma] = &ems::fetchEma;
  // Data files.
  c[tokc::kEof] = &files::execEof;
  // Reading the file elements; as statements these codes go to the Store handlers of the statement
  // table.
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

// constinit makes the table part of static initialization, so it is complete before any dynamic
// initializer can use it; makeFunctionTables must therefore stay a constant expression, or this
// line fails to compile.
constinit const FunctionTables kFunctions = makeFunctionTables();

}  // namespace kestra::numbers
