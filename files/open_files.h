// Closing the files a program left open: the numbered data files and array files, and the
// redirection files of `print =`, `lprint =` and `input =`.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// Closes every numbered data file and array file (`end`, errors, `word`, `point`).
void closeDataFiles(Machine& m);
/// Closes the data files and the redirection files (`run`, `new`, loading a program).
void closeAllFiles(Machine& m);

}  // namespace kestra::files
