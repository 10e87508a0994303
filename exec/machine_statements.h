// The statements that reach the machine: the emulated memory, the timer, the speaker and ports.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `pause` [n]: waits n tenths of a second (1..100, default 10).
void execPause(Machine& m);
/// `beep` [n].
void execBeep(Machine& m);
/// `defseg =` n, `poke` a, v, `pokew` a, v, `pokes` a, s: the emulated memory.
void execDefseg(Machine& m);
void execPoke(Machine& m);
void execPokew(Machine& m);
void execPokes(Machine& m);
/// `out` p, v: checks its arguments; no port is reached.
void execOut(Machine& m);

}  // namespace kestra::exec
