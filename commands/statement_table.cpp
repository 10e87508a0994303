/*
 * Builds, at compile time, the tables that map each statement token to its handler: main is
 * indexed by the first code byte, while tableC and tableD are reached through the kTableC and
 * kTableD prefix bytes and indexed by the byte after them. Every slot starts at notStatement, so
 * any code not assigned below raises Syntax error. Handlers whose C++ type is void are wrapped in
 * goOn to fit the bool slots, while those returning bool go in directly and may end the direct
 * line. Several codes also appear in the function table, where they are read as operands instead
 * of run.
 */
#include "exec/statement_table.h"

#include "commands/line_commands.h"
#include "commands/system_command.h"
#include "exec/arrays.h"
#include "exec/assignment.h"
#include "exec/block_statements.h"
#include "exec/control_flow.h"
#include "exec/ema_statements.h"
#include "exec/eval_statement.h"
#include "exec/input_statements.h"
#include "exec/machine_statements.h"
#include "exec/on_error.h"
#include "exec/print_statement.h"
#include "exec/routines.h"
#include "exec/run_control.h"
#include "exec/screen_statements.h"
#include "exec/simple_statements.h"
#include "files/data_files.h"
#include "files/directory_commands.h"
#include "files/freeze_melt.h"
#include "files/machine_code_load.h"
#include "files/program_commands.h"
#include "functions/number_theory.h"
#include "functions/polynomials.h"
#include "help/help_request.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "text/code.h"

namespace kestra::exec {

// Raises Syntax error for any code that cannot start a statement; unlike the table helpers below
// it has external linkage.
void execNotStatement(Machine&) { raise(Msg::SyntaxError); }

namespace {

namespace tok = text::tok;
namespace tokc = text::tokc;
namespace tokd = text::tokd;

// The bool-shaped form of execNotStatement, used to fill every slot.
bool notStatement(Machine& m) { execNotStatement(m); }

// Reads the second code byte and moves pc past it before dispatching, so the handler starts just
// after its full two-byte token, like every other handler.
bool dispatchTableC(Machine& m) {
  const std::uint8_t t = *m.data(m.run.pc++);
  return kStatements.tableC[t](m);
}

bool dispatchTableD(Machine& m) {
  const std::uint8_t t = *m.data(m.run.pc++);
  return kStatements.tableD[t](m);
}

constexpr StatementTables makeStatementTables() {
  StatementTables t{};
  // Filled first, so the assignments below override only the codes they name.
  t.main.fill(notStatement);
  t.tableC.fill(notStatement);
  t.tableD.fill(notStatement);

  auto& a = t.main;
  a[text::kCR] = execEndOfLine;
  a[tok::kTableC] = dispatchTableC;
  a[tok::kTableD] = dispatchTableD;
  a[tok::kGoto] = goOn<execGoto>;
  a[tok::kGosub] = goOn<execGosub>;
  a[tok::kCall] = goOn<execCall>;
  a[tok::kFor] = execFor;
  a[tok::kNext] = execNext;
  a[tok::kIf] = goOn<execIf>;
  // elseif reuses the if handler for its condition token and the else handler for its keyword
  // token.
  a[tok::kElseifCondition] = goOn<execIf>;
  a[tok::kThen] = goOn<execThen>;
  a[tok::kElse] = goOn<execElse>;
  a[tok::kElseif] = goOn<execElse>;
  a[tok::kWhile] = goOn<execWhile>;
  a[tok::kWend] = goOn<execWend>;
  a[tok::kRepeat] = goOn<execRepeat>;
  a[tok::kUntil] = goOn<execUntil>;
  a[tok::kCancel] = goOn<execCancel>;
  a[tok::kReturn] = execReturn;
  a[tok::kJump] = goOn<execJump>;
  a[tok::kLoop] = goOn<execLoop>;
  a[tok::kEndloop] = goOn<execEndloop>;
  a[tok::kStop] = execStop;
  // endif, kPower2 and colon need no work of their own.
  a[tok::kEndif] = execNothing;
  a[tok::kPower2] = execNothing;
  a[tok::kColon] = execNothing;
  a[tok::kNop] = execNothing;  // the break poll is the dispatcher's, after each table handler
  a[tok::kRem] = execRem;
  a[tok::kData] = execData;
  a[tok::kRead] = goOn<execRead>;
  a[tok::kStrinput] = goOn<files::execStrinputStatement>;
  a[tok::kEnd] = execEnd;
  // Each code from kShortVar through kFullArray, the variable and array reference tokens, starts
  // an assignment.
  for (int code = tok::kShortVar; code <= tok::kFullArray; ++code) a[code] = goOn<execAssign>;
  a[tok::kWord] = goOn<execWord>;
  a[tok::kInc] = goOn<execInc>;
  a[tok::kDec] = goOn<execDec>;
  a[tok::kSwap] = goOn<execSwap>;
  a[tok::kReduce] = goOn<execReduce>;
  a[tok::kClr] = goOn<execClr>;
  a[tok::kPoint] = goOn<execPoint>;
  a[tok::kNeg] = goOn<execNeg>;
  a[tok::kEval] = goOn<execEval>;
  a[tok::kEvalEnd] = execEvalEnd;
  a[tok::kPrint] = goOn<files::execPrintStatement>;
  a[tok::kLprint] = goOn<files::execLprintStatement>;
  a[tok::kInput] = goOn<files::execInputStatement>;
  a[tok::kRestore] = goOn<files::execRestoreStatement>;
  a[tok::kDim] = goOn<execDim>;
  a[tok::kErase] = goOn<execErase>;
  a[tok::kBlock] = goOn<execBlock>;
  a[tok::kLocate] = goOn<execLocate>;
  a[tok::kLlocate] = goOn<execLlocate>;
  a[tok::kColor] = goOn<execColor>;

  auto& c = t.tableC;
  // The program-wide commands go in unwrapped because they return bool themselves; those that
  // return false end the direct line.
  c[tokc::kList] = text::execList;
  c[tokc::kLlist] = text::execLlist;
  c[tokc::kDelete] = text::execDelete;
  c[tokc::kRenum] = text::execRenum;
  c[tokc::kVxref] = goOn<text::execVxref>;
  c[tokc::kLvxref] = goOn<text::execLvxref>;
  c[tokc::kVlist] = goOn<text::execVlist>;
  c[tokc::kLvlist] = goOn<text::execLvlist>;
  c[tokc::kNew] = text::execNew;
  c[tokc::kVchg] = text::execVchg;
  c[tokc::kRevive] = text::execRevive;
  c[tokc::kEdit] = text::execEdit;
  c[tokc::kXref] = goOn<text::execXref>;
  c[tokc::kLxref] = goOn<text::execLxref>;
  c[tokc::kAuto] = text::execAuto;
  c[tokc::kSystem] = goOn<execSystem>;
  c[tokc::kRun] = files::execRunFile;
  c[tokc::kSave] = files::execSave;
  c[tokc::kAsave] = files::execAsave;
  c[tokc::kLoad] = files::execLoad;
  c[tokc::kAppend] = files::execAppend;
  c[tokc::kOpen] = goOn<files::execOpen>;
  c[tokc::kBload] = goOn<files::execBload>;
  c[tokc::kDir] = files::execDir;
  c[tokc::kLdir] = files::execLdir;
  c[tokc::kKill] = goOn<files::execKill>;
  c[tokc::kSet] = goOn<files::execSet>;
  c[tokc::kFree] = files::execFree;
  c[tokc::kClose] = goOn<files::execClose>;
  // As statements the file elements, mid and coeff go to store or assign handlers, whereas the
  // function table sends the same codes to readers.
  c[tokc::kFile1Element] = goOn<files::execFile1Store>;
  c[tokc::kFile2Element] = goOn<files::execFile2Store>;
  c[tokc::kFile3Element] = goOn<files::execFile3Store>;
  c[tokc::kTron] = goOn<execTron>;
  c[tokc::kTroff] = goOn<execTroff>;
  // cont is unwrapped and returns its own bool, like run, load and the other file commands here.
  c[tokc::kCont] = execCont;
  c[tokc::kBeep] = goOn<execBeep>;
  c[tokc::kUseema] = goOn<execUseema>;
  c[tokc::kEmaword] = goOn<execEmaword>;
  c[tokc::kEma] = goOn<execEmaAssign>;
  c[tokc::kFreeze] = files::execFreeze;
  c[tokc::kMelt] = files::execMelt;
  c[tokc::kMid] = goOn<execMidAssign>;
  c[tokc::kCoeff] = goOn<functions::execCoeffAssign>;
  c[tokc::kCls] = goOn<execCls>;
  c[tokc::kConsole] = goOn<execConsole>;
  c[tokc::kWidth] = goOn<execWidth>;
  c[tokc::kRandomize] = goOn<functions::execRandomize>;

  auto& d = t.tableD;
  d[tokd::kKey] = goOn<execKey>;
  d[tokd::kOn] = goOn<execOn>;
  d[tokd::kError] = goOn<execError>;
  d[tokd::kOut] = goOn<execOut>;
  d[tokd::kDefseg] = goOn<execDefseg>;
  d[tokd::kPoke] = goOn<execPoke>;
  d[tokd::kPokew] = goOn<execPokew>;
  d[tokd::kPokes] = goOn<execPokes>;
  d[tokd::kPause] = goOn<execPause>;
  d[tokd::kRename] = files::execRename;
  d[tokd::kDoscmd] = goOn<files::execDoscmd>;
  d[tokd::kSchool] = goOn<execSchool>;
  d[tokd::kHelp] = goOn<help::execHelp>;
  // modulus as a statement; tokd::kModulus as an operand is handled by execModulusOperand.
  d[tokd::kModulus] = goOn<functions::execModulus>;
  return t;
}

}  // namespace

// constinit keeps the tables in static initialization, so the dispatcher can use them before any
// dynamic initializer runs.
constinit const StatementTables kStatements = makeStatementTables();

}  // namespace kestra::exec
