// The question asked before a file command writes over an existing file.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// Writes "Rewrite?(Y/N)" and reads keys until Y or N (either case; another key beeps). Y: the
/// letter is echoed, a new line follows; true. N: the letter, a new line and "Canceled."; false.
/// At the end of input the interpreter leaves as `system` does.
bool confirmRewrite(Machine& m);

}  // namespace kestra::files
