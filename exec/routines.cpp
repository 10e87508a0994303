#include "exec/routines.h"

#include <array>
#include <cstring>

#include "ems/ema_reference.h"
#include "exec/arrays.h"
#include "exec/assignment.h"
#include "exec/control_flow.h"
#include "exec/dispatch_internal.h"
#include "exec/dispatcher.h"
#include "exec/ema_statements.h"
#include "exec/routine_stack.h"
#include "exec/variables.h"
#include "machine/machine.h"
#include "machine/machine_stack.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/label_table.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
using numbers::loadWord;

constexpr std::uint8_t kAmpersand = '&';
/// More arguments than this could not have a calculation-stack slot each anyway.
constexpr std::size_t kMaxArguments = 64;
constexpr std::uint8_t kMaxAddressCount = 255;

/// One argument of a call, as evaluated before the parameters are bound. Trivial, so that the
/// list of a call is not cleared first.
struct Argument {
  enum class Kind : std::uint8_t { Value, ByAddress, WholeArray, Routine };
  Kind kind;
  std::uint8_t code;     // reference code of a by-address or whole-array argument
  std::uint16_t where;   // Value: its slot; ByAddress, WholeArray: the value field; Routine: target
};

bool isLabelToken(std::uint8_t t) { return t == tok::kLabel || t == tok::kResolvedLabel; }
std::uint16_t afterLabel(Machine& m, std::uint16_t pos) {
  return static_cast<std::uint16_t>(pos + 4 + codeByte(m, pos + 1));
}
std::uint16_t afterReference(Machine& m, std::uint16_t pos) {
  return static_cast<std::uint16_t>(pos + 2 + codeByte(m, pos + 1));
}
std::uint16_t fieldOf(Machine& m, std::uint16_t referencePos) {
  return loadWord(m.data(static_cast<std::uint16_t>(referencePos + 2)));
}
/// True when the argument or parameter list goes on after position `pos` (a `,` or its `)`).
bool endsItem(Machine& m, std::uint16_t pos) {
  const std::uint8_t b = codeByte(m, pos);
  return b == tok::kComma || b == tok::kCloseParen;
}
std::uint8_t& addressCount(Machine& m, std::uint16_t field) {
  return *m.data(static_cast<std::uint16_t>(entryOfField(field) + kEntryAddressCountOffset));
}
/// Where a plain variable's value lives, from its value field.
VarRef plainVariable(Machine& m, std::uint8_t code, std::uint16_t field) {
  if (classOf(code) == VarClass::Short) return VarRef{code, field, m.plan.dataSeg, field};
  return VarRef{code, field, m.dataWord(field), 0};
}

// ---- arguments -------------------------------------------------------------------------------

/// `&*name` or `&fn name`: the routine's target. A routine parameter's entry that no call has
/// pointed anywhere names nothing yet.
Argument routineArgument(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  if (codeByte(m, pc) == tok::kFn) ++pc;
  if (!isLabelToken(codeByte(m, pc))) raise(Msg::SyntaxError);
  const std::uint16_t target = m.store.labels[text::labelIndex(m, pc)].target;
  if (target == 0) raise(Msg::UndefinedVariable);
  pc = afterLabel(m, pc);
  return {Argument::Kind::Routine, 0, target};
}

/// `&v` or `&a()`: a long or full-length variable or a dimensioned array.
Argument addressArgument(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  const std::uint8_t code = codeByte(m, pc);
  if (!text::isVariableToken(code)) return routineArgument(m);
  if (code == tok::kShortVar) raise(Msg::SimpleShortByAddress);
  const std::uint16_t field = fieldOf(m, pc);
  pc = afterReference(m, pc);
  if (isArrayCode(code)) {
    if (!endsItem(m, pc)) raise(Msg::IllegalParameter);  // an element cannot be shared
    if (m.dataWord(field) == 0) raise(Msg::UndefinedVariable);
  }
  return {Argument::Kind::ByAddress, code, field};
}

/// One argument at m.run.pc. Each takes a calculation-stack slot, as the value of an expression does.
Argument readArgument(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  const std::uint8_t b = codeByte(m, pc);
  Argument a{};
  if (b == kAmpersand) {
    ++pc;
    a = addressArgument(m);
  } else if (text::isVariableToken(b) && isArrayCode(b) && endsItem(m, afterReference(m, pc))) {
    const std::uint16_t field = fieldOf(m, pc);
    if (m.dataWord(field) == 0) raise(Msg::UndefinedVariable);
    pc = afterReference(m, pc);
    a = {Argument::Kind::WholeArray, b, field};
  } else {
    numbers::evaluate(m);
    return {Argument::Kind::Value, 0, m.calc.top};
  }
  numbers::pushSlot(m);
  return a;
}

/// The parenthesised argument list at m.run.pc, if any; returns the number of arguments.
std::size_t readArguments(Machine& m, std::array<Argument, kMaxArguments>& args) {
  std::uint16_t& pc = m.run.pc;
  if (codeByte(m, pc) != tok::kOpenParen) return 0;
  ++pc;
  std::size_t n = 0;
  for (;;) {
    if (n == kMaxArguments) raise(Msg::CalcStackFull);
    args[n++] = readArgument(m);
    const std::uint8_t b = codeByte(m, pc++);
    if (b == tok::kCloseParen) return n;
    if (b != tok::kComma) raise(Msg::SyntaxError);
  }
}

// ---- parameters ------------------------------------------------------------------------------

void bindByAddress(Machine& m, std::uint16_t& p, const Argument& a) {
  const std::uint8_t code = codeByte(m, p);
  if (!text::isVariableToken(code) || code == tok::kShortVar) raise(Msg::IllegalParameter);
  if (a.kind != Argument::Kind::ByAddress) raise(Msg::IllegalParameter);
  if (a.code != code) raise(Msg::TypeMismatch);
  const std::uint16_t field = fieldOf(m, p);
  std::uint8_t& count = addressCount(m, a.where);
  if (count == kMaxAddressCount) raise(Msg::StackFull);
  pushControl(m, a.where);
  pushControl(m, m.dataWord(field));
  pushControl(m, field);
  pushControl(m, kTagAddress);
  ++count;
  m.setDataWord(field, m.dataWord(a.where));
  p = afterReference(m, p);
}

/// `a()`: the parameter gets a copy of the argument array at the top of the array area.
void bindArrayCopy(Machine& m, std::uint8_t code, std::uint16_t field, const Argument& a) {
  if (a.kind != Argument::Kind::WholeArray) raise(Msg::IllegalParameter);
  if (a.code != code) raise(Msg::TypeMismatch);
  const std::uint16_t from = m.dataWord(a.where);
  const std::uint32_t paragraphs = arrayBlockSize(m, from, classOf(code));
  const std::uint64_t newTop = std::uint64_t{m.vars.arrayTop} + paragraphs;
  if (newTop >= m.plan.heapEndSeg || newTop > 0xFFFF) raise(Msg::VariableAreaFull);
  const auto seg = static_cast<std::uint16_t>(m.vars.arrayTop);
  std::memmove(m.mem.at(RealMemory::linear(seg, 0)), m.mem.at(RealMemory::linear(from, 0)),
               std::size_t{paragraphs} * kParagraphBytes);
  saveField(m, field);
  m.setDataWord(field, seg);
  m.vars.arrayTop = static_cast<std::uint32_t>(newTop);
}

void bindValue(Machine& m, std::uint8_t code, std::uint16_t field, const Argument& a) {
  if (a.kind != Argument::Kind::Value) raise(Msg::IllegalParameter);
  const VarRef ref = plainVariable(m, code, field);
  const numbers::ConstValueRef v(m.data(a.where));
  if (classOf(code) == VarClass::Short && v.type() == numbers::Type::Real && !v.isZero()) {
    raise(Msg::IllegalParameter);
  }
  saveVariable(m, ref);
  storeValue(m, ref, a.where);
}

/// The name of the variable whose value field is `field`, as a label name (a one-letter name is
/// kept in the table padded with a zero byte).
std::span<const std::uint8_t> variableName(Machine& m, std::uint16_t field) {
  const std::uint8_t* entry = m.data(entryOfField(field));
  std::size_t length = entry[kEntryLengthOffset];
  const std::uint8_t* name = entry + kEntryNameOffset;
  if (length == 2 && name[1] == 0) length = 1;
  return {name, length};
}

/// `*name` (coded as `*` and a variable or array reference, `*name()`): the label entry of the
/// name (added at the end of the table when the program has no such label) leads to the
/// argument's routine until the call returns.
void bindRoutine(Machine& m, std::uint16_t& p, const Argument& a) {
  if (!text::isVariableToken(codeByte(m, p))) raise(Msg::SyntaxError);
  if (a.kind != Argument::Kind::Routine) raise(Msg::IllegalParameter);
  const auto name = variableName(m, fieldOf(m, p));
  const int found = text::findLabelNamed(m, name);
  const std::uint8_t index = found >= 0 ? static_cast<std::uint8_t>(found) : text::appendLabel(m, name, 0);
  pushControl(m, m.store.labels[index].target);
  pushControl(m, index);
  pushControl(m, kTagLabel);
  m.store.labels[index].target = a.where;
  p = afterReference(m, p);
}

/// Binds the parameter list at m.run.pc (its `(`) to the arguments.
void bindParameters(Machine& m, const std::array<Argument, kMaxArguments>& args, std::size_t count) {
  std::uint16_t& p = m.run.pc;
  ++p;
  for (std::size_t i = 0;; ++i) {
    if (i == count) raise(Msg::IllegalParameter);
    const Argument& a = args[i];
    const std::uint8_t b = codeByte(m, p);
    if (b == kAmpersand) {
      ++p;
      bindByAddress(m, p, a);
    } else if (b == tok::kTimes) {
      ++p;
      bindRoutine(m, p, a);
    } else if (text::isVariableToken(b)) {
      const std::uint16_t field = fieldOf(m, p);
      p = afterReference(m, p);
      if (isArrayCode(b)) {
        bindArrayCopy(m, b, field, a);
      } else {
        bindValue(m, b, field, a);
      }
    } else {
      raise(Msg::SyntaxError);
    }
    const std::uint8_t next = codeByte(m, p++);
    if (next == tok::kCloseParen) {
      if (i + 1 != count) raise(Msg::IllegalParameter);
      return;
    }
    if (next != tok::kComma) raise(Msg::SyntaxError);
  }
}

// ---- header ----------------------------------------------------------------------------------

/// `local` v [= e] {, v [= e]}.
void declareLocals(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  do {
    const std::uint8_t code = codeByte(m, pc);
    if (!text::isVariableToken(code) || isArrayCode(code)) raise(Msg::SyntaxError);
    const std::uint16_t field = fieldOf(m, pc);
    if (addressCount(m, field) != 0) raise(Msg::CannotBeLocal);
    pc = afterReference(m, pc);
    const VarRef ref = plainVariable(m, code, field);
    saveVariable(m, ref);
    if (codeByte(m, pc) == tok::kEq) {
      ++pc;
      numbers::evaluate(m);
      storeValue(m, ref, m.calc.top);
      numbers::drop(m);
    } else {
      m.mem.setWord(ref.linear(), 0);
    }
  } while (codeByte(m, pc) == tok::kComma && ++pc);
}

/// `dim` in the header: local arrays, made afresh above the caller's arrays.
void dimensionLocals(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  do {
    if (ems::atEmaToken(m)) {
      dimensionLocalEma(m);
      continue;
    }
    const std::uint8_t code = codeByte(m, pc);
    if (!text::isVariableToken(code) || !isArrayCode(code)) raise(Msg::SyntaxError);
    const std::uint16_t field = fieldOf(m, pc);
    saveField(m, field);
    m.setDataWord(field, 0);
    dimensionArray(m);
  } while (codeByte(m, pc) == tok::kComma && ++pc);
}

bool isHeaderStatement(std::uint8_t t) { return t == tok::kLocal || t == tok::kDim || t == tok::kRem; }

/// Runs the `local` and `dim` statements and comments that follow the parameters, over as many
/// lines as they fill; leaves m.run.pc at the first statement of the body (or the line end
/// before it, so that the body's line is entered as any line is).
void runHeader(Machine& m) {
  std::uint16_t& pc = m.run.pc;
  for (;;) {
    const std::uint8_t t = codeByte(m, pc);
    if (t == tok::kColon) {
      ++pc;
    } else if (t == tok::kLocal) {
      ++pc;
      declareLocals(m);
    } else if (t == tok::kDim) {
      ++pc;
      dimensionLocals(m);
    } else if (t == tok::kRem) {
      while (codeByte(m, pc) != text::kCR) pc = skipOne(m, pc);
    } else if (t == text::kCR) {
      const std::uint16_t next = nextLineCode(m, pc);
      if (next == 0 || !isHeaderStatement(codeByte(m, next))) return;
      pc = next;
    } else {
      return;
    }
  }
}

}  // namespace

void callRoutine(Machine& m, std::uint16_t target, bool lineStart, bool valueCall) {
  RunState& r = m.run;
  if (r.routineDepth >= kRoutineFrames) raise(Msg::LoopTooComplicated);
  const std::uint16_t base = m.calc.top;
  std::array<Argument, kMaxArguments> args;
  const std::size_t count = readArguments(m, args);

  std::uint16_t parameters = target;
  if (lineStart) {
    if (codeByte(m, parameters) == tok::kFn) ++parameters;
    if (isLabelToken(codeByte(m, parameters))) parameters = afterLabel(m, parameters);
  }
  if ((codeByte(m, parameters) == tok::kOpenParen) != (count != 0)) raise(Msg::IllegalParameter);

  RoutineFrame& f = r.routines[r.routineDepth++];
  noteStackDepth(m);
  f = RoutineFrame{};
  f.returnPos = r.pc;
  f.argumentBase = base;
  f.resultMark = valueCall ? static_cast<std::uint16_t>(base - m.config.slotBytes()) : base;
  f.arrayTop = m.vars.arrayTop;
  f.emaTop = m.ems.top;
  f.valueCall = valueCall;
  f.withParameters = true;
  // From here on errors name the routine's line.
  r.pc = parameters;
  pushControl(m, kTagFrame);
  if (count != 0) bindParameters(m, args, count);
  m.calc.top = base;
  runHeader(m);
  f.routineStackMark = r.routineStackTop;
}

void execCall(Machine& m) {
  // Offsets in the array block: the long-value size word that `bload` writes, and the room for
  // the argument addresses (four bytes each) below the code at 256.
  constexpr std::uint16_t kLongSizeOffset = 64;
  constexpr std::size_t kMaxCallArguments = 32;
  std::uint16_t& pc = m.run.pc;
  if (codeByte(m, pc) != tok::kShortArray) raise(Msg::UndefinedUserRoutine);
  const std::uint16_t seg = m.dataWord(fieldOf(m, pc));
  const auto longSize = static_cast<std::uint16_t>(2 * (m.settings.wordSetting + 1));
  if (seg == 0 || m.mem.word(RealMemory::linear(seg, kLongSizeOffset)) != longSize) raise(Msg::UndefinedUserRoutine);
  pc = afterReference(m, pc);
  // `a%()` codes its brackets into the reference: no arguments.
  const std::uint8_t first = codeByte(m, pc);
  if (first == text::kCR || first == tok::kColon) raise(Msg::CannotDo);
  for (std::size_t count = 0;; ++count) {
    if (count == kMaxCallArguments) raise(Msg::IllegalParameter);
    if (text::isVariableToken(codeByte(m, pc))) variableAddress(m);
    const std::uint8_t b = codeByte(m, pc++);
    if (b == tok::kCloseParen) break;
    if (b != tok::kComma) raise(Msg::SyntaxError);
  }
  raise(Msg::CannotDo);
}

void callUserFunction(Machine& m) {
  const std::uint16_t pos = m.run.pc;
  std::uint16_t end = 0;
  bool lineStart = false;
  std::uint16_t target = 0;
  if (codeByte(m, pos) == tok::kResolvedLabel) [[likely]] {
    // The cached label-table entry, read as resolveRoutineTarget would.
    const auto slot = static_cast<std::uint16_t>(pos + 2 + codeByte(m, pos + 1));
    target = m.store.labels[text::labelEntryIndex(codeWord(m, slot))].target;
    end = static_cast<std::uint16_t>(slot + 2);
  } else {
    if (codeByte(m, pos) != tok::kLabel) raise(Msg::SyntaxError);
    target = resolveRoutineTarget(m, pos, end, lineStart, Msg::SyntaxError);
  }
  if (target == 0) raise(Msg::UndefinedLine);
  m.run.pc = end;
  callRoutine(m, target, lineStart, true);
  runNested(m);
}

}  // namespace kestra::exec
