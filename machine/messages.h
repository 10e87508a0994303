// The message table: every error the interpreter can report, and the one way to raise it.
#pragma once
#include <cstdint>
#include <string_view>

namespace kestra {

/// Error messages in the order of the system's message table. Errors are told apart by text only.
enum class Msg : std::uint8_t {
  SyntaxError,
  SystemError,
  Overflow,
  CalcStackFull,
  LoopTooComplicated,
  IllegalLineNumber,
  LineTooLong,
  UndefinedLine,
  VariablesTooMany,
  VariableAreaFull,
  DivisionByZero,
  DiskFull,
  DiskError,
  CannotDo,
  TextAreaFull,
  IllegalArrayIndex,
  UndefinedVariable,
  ArrayAlreadyDefined,
  TypeMismatch,
  NoWhile,
  NoRepeat,
  NoFor,
  NoGosub,
  NoReturn,
  NoFile,
  SeriesNotConverge,
  NoData,
  IllegalNextVariable,
  MustBeIntegerForBackslash,
  FileTypeMismatch,
  AlreadyOpened,
  CannotOpen,
  NotYetOpened,
  MustBeInteger,
  NoProgramToSave,
  IllegalParameter,
  WriteProtected,
  ReadBadData,
  AlreadyExists,
  UndefinedUserRoutine,
  ArraySizeTooSmall,
  StackFull,
  NoDataInStack,
  StackMismatch,
  LackOfReturnValue,
  LabelsTooMany,
  LabelDuplicate,
  IllegalProgram,
  OpenedFileExists,
  CannotMelt,
  NoCorrespondingMark,
  NoCorrespondingLoop,
  DifferentMembers,
  TooLongFileName,
  SimpleShortByAddress,
  FractionalNumberExists,
  LackOfWorkArea,
  BlockCannotBeNested,
  CannotBeLocal,
  IllegalModulus,
  EmaAreaFull,
  WordMustBeBigger,  // in the table, raised by nothing
};

/// The message text exactly as the user sees it.
std::string_view messageText(Msg msg);

/// The one exception type of the interpreter; caught only by the command loop's error report.
struct BasicError {
  Msg msg;
};

/// Abandons the current statement at any depth with `msg`.
[[noreturn]] void raise(Msg msg);

}  // namespace kestra
