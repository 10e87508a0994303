// The directory and system commands: `dir`/`files` (also `dir =`), `ldir`/`lfiles`, `kill`,
// `set`, `rename`, `free` and `doscmd`. Entered with m.run.pc after the token; those returning
// bool are statement steps (false: back to the command loop).
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::files {

bool execDir(Machine& m);
bool execLdir(Machine& m);
void execKill(Machine& m);
void execSet(Machine& m);
bool execRename(Machine& m);
bool execFree(Machine& m);
void execDoscmd(Machine& m);

/// The operands `dir` (current directory), `date$`, `time$` and the functions `getenv(` and
/// `exist(`; each leaves one value pushed.
void execDirOperand(Machine& m);
void execDateOperand(Machine& m);
void execTimeOperand(Machine& m);
void execGetenv(Machine& m);
void execExist(Machine& m);

}  // namespace kestra::files
