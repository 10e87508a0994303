// The statements that act on the screen: `cls`, `color`, `locate` and `llocate`, `console`,
// `width` and `key`.
#pragma once

namespace kestra {
struct Machine;
}

namespace kestra::exec {

/// `cls` [n]: clears the window; n must be 0..3 (Msg::IllegalParameter) and has no other effect.
void execCls(Machine& m);
/// `color` [n]: the text attribute becomes the low byte of n, or 7 without n. `color =` is
/// Msg::SyntaxError; n not an integer 0..65535 is Msg::IllegalParameter.
void execColor(Machine& m);
/// `locate` [x][`,` y]: moves the screen cursor, clamped to the screen width and the window; a
/// printer among the destinations goes to column x (at most 149). Msg::IllegalParameter.
void execLocate(Machine& m);
/// `llocate`: as `locate` for the destinations of `lprint`.
void execLlocate(Machine& m);
/// `console` [top][`,` [rows][`,` bar]]: sets the scrolling window and the key-label bar. Any bad
/// value sets the default window first, then raises Msg::IllegalParameter.
void execConsole(Machine& m);
/// `width` [a[`,` b]]: evaluates its numbers and has no effect.
void execWidth(Machine& m);
/// `key` n`,` s: function key n (1..10) types the first 15 bytes of the string s from now on.
/// Msg::IllegalParameter.
void execKey(Machine& m);

}  // namespace kestra::exec
