// `bload`: loading machine code into a short array for `call`. The code cannot run here (`call`
// refuses it with "Cannot do"), but the file is read and the array block filled as programs that
// look at it expect.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::files {

/// `bload` name `,` a%(): reads the file into the block of the dimensioned short array a% from
/// byte 256, then writes at byte 64 the size of a long value in bytes, the size of a calculation
/// stack slot, the address of the calculation-stack pointer and the point setting. Raises
/// "Undefined array/variable" (a% not a dimensioned short array), "Cannot open", "Array size too
/// small" (the file does not fit below the end of the block that the first bound gives),
/// "Disk error".
void execBload(Machine& m);

}  // namespace kestra::files
