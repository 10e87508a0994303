// Redirection: `print =` and `lprint =` choose where the output of `print` and `lprint` goes
// (screen, printer, and one file each, appended to); `input =` makes `input` and `strinput` read
// their answers from a text file. The channel layer (machine/channels.h) does the writing.
#pragma once
#include <string>

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// `print =` dest {`+` dest}, entered with m.run.pc after `=`: dest is `print` (the screen),
/// `lprint` (the printer) or a string expression naming a file. The old redirect file is closed
/// first; an empty list leaves `print` without any destination. Raises "Syntax error" (a name that
/// is not a string, a second file), "Too long file name", "Write protected", "Cannot open"; after
/// an error `print` writes to the screen again.
void redirectPrint(Machine& m);
/// `lprint =` dest {`+` dest}: as `print =` for `lprint`; after an error it writes to the printer.
void redirectLprint(Machine& m);
/// `input =` "name" | `input = input`, entered after `=`: the old input file is closed; a string
/// literal names the text file the answers now come from, `input` goes back to the keyboard.
/// Raises "Too long file name" (32 characters or more), "Cannot open", "Syntax error".
void redirectInput(Machine& m);

/// True while the answers of `input` come from a redirect file.
bool inputRedirected(const Machine& m);
/// The next line of the input redirect file: bytes up to a CR (LF bytes skipped, a mark 26 also
/// ends the line), at most 1072 of them. Raises "No data" when the file ends before the line
/// does, "Disk error" when it cannot be read.
std::string readRedirectLine(Machine& m);

/// Closes the three redirect files and gives `print` the screen and `lprint` the printer again
/// (`new`, loading a program, `melt`).
void closeRedirections(Machine& m);

}  // namespace kestra::files
