// The run state: execution position, continuation, trace, the two control stacks, the error
// handler. Everything here is reset together by exec::resetRunState (except what it says it keeps).
#pragma once
#include <array>
#include <cstdint>

namespace kestra::exec {

/// Bounds of the control stacks: a push beyond them is "Loop too complicated/illegal".
constexpr std::uint8_t kLoopFrames = 29;
constexpr std::uint8_t kRoutineFrames = 60;

/// One `for` loop. The variable is kept as the position of its value field in the variable table,
/// so a long variable's current block is fetched at each `next` (a `word` change gives it a new one).
struct LoopFrame {
  std::uint8_t kind = 0;       // text::tok::kShortVar or text::tok::kLongVar
  std::uint16_t variable = 0;  // value-field position of the loop variable's table entry
  std::uint16_t step = 1;      // sign-magnitude, never 0
  std::uint16_t body = 0;      // position of the first statement of the body
  std::uint32_t count = 0;     // passes still to run, at least 1 while the frame exists
};

/// One `gosub`, routine call or `fn` call.
struct RoutineFrame {
  std::uint16_t returnPos = 0;      // where `return` resumes
  std::uint16_t routineStackMark = 0;
  std::uint16_t argumentBase = 0;   // calculation-stack top before the arguments (0: none)
  std::uint16_t resultMark = 0;     // calculation-stack top that `return` must find
  std::uint32_t arrayTop = 0;       // array-area top at the call (paragraphs)
  std::uint32_t emaTop = 0;         // expanded-memory allocation pointer at the call
  bool valueCall = false;           // `fn`: its `return` ends the nested execution of the routine
  bool withParameters = false;      // its records on the routine stack start with a tag-0 marker
};

/// One `eval(` whose code runs in a calculation-stack slot: where it goes on when its code ends,
/// and what it can tell about whether control may still come back into the slot.
struct EvalFrame {
  std::uint16_t resume = 0;      // position after the `eval(` statement
  std::uint16_t slot = 0;        // the slot that holds the code
  std::uint8_t routineDepth = 0;  // routine frames when it started
  std::uint8_t loopDepth = 0;     // loop frames when it started
};
/// `eval(` code nested deeper than this cannot have a slot of its own anyway.
constexpr std::uint8_t kEvalFrames = 64;

/// Where a stopped program can go on (pc 0: nothing to continue).
struct Continuation {
  std::uint16_t pc = 0;
  std::uint8_t outputMask = 1;
  std::uint16_t calcTop = 0;  // calculation-stack top when it stopped
};

enum class TraceMode : std::uint8_t { Off, LineNumbers, Step };
/// Depth limit of the trace: every depth.
constexpr std::uint8_t kTraceAllDepths = 0xFF;

/// Why the dispatch loop handed control back.
enum class ExitKind : std::uint8_t {
  Prompt,    // the direct line or the program ended: print the prompt
  NoPrompt,  // stop, break: back to the command loop without a prompt
  Return,    // `return` of a `fn` frame: back to the expression that called it
};

struct RunState {
  std::uint16_t pc = 0;  // execution position: offset of the next code byte in the main data area
  Continuation cont;
  bool directExecution = false;  // the statement running belongs to a direct-mode line
  TraceMode trace = TraceMode::Off;
  std::uint8_t traceDepthLimit = kTraceAllDepths;

  std::array<LoopFrame, kLoopFrames> loops{};
  std::uint8_t loopDepth = 0;
  std::array<RoutineFrame, kRoutineFrames> routines{};
  std::uint8_t routineDepth = 0;
  std::uint16_t routineStackTop = 0;  // byte offset of the routine stack's top in its segment
  std::array<EvalFrame, kEvalFrames> evals{};
  std::uint8_t evalDepth = 0;

  std::uint16_t errorHandler = 0;  // 0: none, else the position where a program resumes after an error
  std::uint16_t errorLine = 0;     // current error line: named by the last error, `stop` or trace
  std::uint16_t dataPointer = 0;   // where `read` takes its next item; 0: the start of the program
  bool insideData = false;         // the data pointer stands behind an item of a `data` statement
  std::uint16_t defseg = 0xFF00;   // segment of `poke`, `pokew`, `pokes` and `peek(`

  // Bookkeeping of the dispatcher.
  ExitKind exit = ExitKind::Prompt;
  std::uint8_t nesting = 0;        // dispatch loops running inside an expression (`fn`, `eval(`)
  std::uint8_t stepPrompts = 0;    // step prompts processing a typed line (nested by `run`)
  bool resumeRequested = false;    // `cont` typed at the step prompt: go on with the traced run
  std::uint16_t resumePc = 0;      // where the traced run goes on then
};

}  // namespace kestra::exec
