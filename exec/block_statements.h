// The block statements: fill, copy and element-wise operators (`block`), and the block forms of
// `swap`, `clr` and `neg`. One block statement runs at a time ("Block cannot be nested"); two
// blocks walk in step and must have the same number of elements ("Different members of blocks",
// raised when the shorter walk ends, the elements before it keeping their new values).
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `block` B `=` e, `block` B `=` `block` C, `block` B op`=` e, `block` B op`=` `block` C with op
/// one of + - * / @ \ //; m.run.pc just after `block`. Raises Msg::SyntaxError for another
/// operator, Msg::Overflow or Msg::MustBeInteger for a value an element cannot hold,
/// Msg::CalcStackFull, and the errors of reading a block and of the operator.
void execBlock(Machine& m);
/// `swap block` B`,` [`block`] C, `clr block` B, `neg block` B: m.run.pc at the `block` token.
/// Msg::TypeMismatch for blocks of different element kinds; `neg` of a string or packed value is
/// Msg::IllegalParameter.
void swapBlocks(Machine& m);
void clearBlock(Machine& m);
void negateBlock(Machine& m);

}  // namespace kestra::exec
