// Data files: `open`, `close`, `print #`, `input #`, `restore #`, `eof(` and the array files
// `file1` .. `file3` with their element reads and writes. Statement handlers are entered with
// m.run.pc after their token; function handlers follow numbers/function_table.h.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// `open` name `for` input|output|append `as #`n, `open` name `as file1(`m`)` [`word` w],
/// `open` name `as file1`.
void execOpen(Machine& m);
/// `close` [`#`n | `file1` ...{`,` ...}].
void execClose(Machine& m);

/// `print`: `print #`n`,` list writes to a numbered file, `print =` redirects (files/redirection.h),
/// anything else is the print statement.
void execPrintStatement(Machine& m);
/// `lprint`: `lprint =` redirects, anything else is the lprint statement.
void execLprintStatement(Machine& m);
/// `input`: `input #`n`,` v {`,` v} reads from a numbered file, `input =` chooses the source of
/// answers, anything else is the input statement (answers from the input redirect file while one
/// is open).
void execInputStatement(Machine& m);
/// `strinput`: `strinput =` as `input =`, anything else is the strinput statement.
void execStrinputStatement(Machine& m);
/// `restore`: `restore #`n goes back to the first item of an input file; anything else is the
/// restore statement of `read`.
void execRestoreStatement(Machine& m);

/// `eof(`n`)`: 1 when input file n has no more items.
void execEof(Machine& m);
/// `file1(`i`)` .. `file3(`i`)` as operands: the element, or -1, -2, -3 for the largest index,
/// the word size and the fraction length.
void execFile1(Machine& m);
void execFile2(Machine& m);
void execFile3(Machine& m);
/// `file1(`i`) =` e .. as statements.
void execFile1Store(Machine& m);
void execFile2Store(Machine& m);
void execFile3Store(Machine& m);

}  // namespace kestra::files
