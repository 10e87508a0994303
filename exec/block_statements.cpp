#include "exec/block_statements.h"

#include <algorithm>

#include "exec/array_block.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/operators.h"
#include "numbers/short_word.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::exec {
namespace {

namespace tok = text::tok;
using numbers::Type;

bool isBlockOperator(std::uint8_t t) {
  switch (t) {
    case tok::kPlus:
    case tok::kMinus:
    case tok::kTimes:
    case tok::kSlash:
    case tok::kAt:
    case tok::kBackslash:
    case tok::kRatio: return true;
    default: return false;
  }
}

/// Marks a block statement as running for its lifetime; a second one inside it (from a routine
/// called by its expression) is refused.
class BlockStatement {
 public:
  explicit BlockStatement(Machine& m) : m_(m) {
    if (m_.vars.blockRunning) raise(Msg::BlockCannotBeNested);
    m_.vars.blockRunning = true;
  }
  ~BlockStatement() { m_.vars.blockRunning = false; }
  BlockStatement(const BlockStatement&) = delete;
  BlockStatement& operator=(const BlockStatement&) = delete;

 private:
  Machine& m_;
};

/// Reads `block` and a block.
ArrayBlock readNamedBlock(Machine& m) {
  text::expectCode(m, tok::kBlock);
  return readBlock(m);
}

/// Runs `action` on every element of `b`.
template <class Action>
void forEachElement(Machine& m, const ArrayBlock& b, Action action) {
  BlockWalk walk(m, b);
  for (std::uint32_t n = b.size(); n > 0; --n, walk.next()) action(walk.element());
}

/// Runs `action` on the element pairs of `b` and `c` in step; raises Msg::DifferentMembers when
/// one block has elements left after the other ends.
template <class Action>
void forEachPair(Machine& m, const ArrayBlock& b, const ArrayBlock& c, Action action) {
  BlockWalk walkB(m, b);
  BlockWalk walkC(m, c);
  const std::uint32_t sizeB = b.size();
  const std::uint32_t sizeC = c.size();
  for (std::uint32_t n = std::min(sizeB, sizeC); n > 0; --n, walkB.next(), walkC.next()) {
    action(walkB.element(), walkC.element());
  }
  if (sizeB != sizeC) raise(Msg::DifferentMembers);
}

void clearElements(Machine& m, const ArrayBlock& b) {
  forEachElement(m, b, [](std::uint8_t* e) { numbers::storeWord(e, 0); });
}

/// `block B = e` with e on the top of the stack: checked once, copied into every element.
void fill(Machine& m, const ArrayBlock& b) {
  const numbers::ConstValueRef v = numbers::topValue(m);
  if (v.isZero()) return clearElements(m, b);
  checkStorable(b, v, true);
  forEachElement(m, b, [&](std::uint8_t* e) { storeChecked(b, e, v); });
}

void copy(Machine& m, const ArrayBlock& b, const ArrayBlock& c) {
  forEachPair(m, b, c, [&](std::uint8_t* target, const std::uint8_t* source) {
    ShortValue scratch;
    const numbers::ConstValueRef v = elementValue(c, source, scratch);
    checkStorable(b, v, false);
    storeChecked(b, target, v);
  });
}

/// Pushes a copy of `v` (a block element or another slot) with the short-value copy; an element
/// whose header was poked longer than a slot is refused.
void pushCopy(Machine& m, numbers::ConstValueRef v) {
  if (v.sizeBytes() > m.calc.slotBytes) raise(Msg::SystemError);
  copyValueBytes(m.data(numbers::pushSlot(m)), v.bytes(), v.sizeBytes());
}

/// Applies `op` to the value of `target` and `right`, and stores the result into `target`.
void combineElement(Machine& m, const ArrayBlock& b, std::uint8_t* target, numbers::ConstValueRef right,
                    std::uint8_t op) {
  ShortValue scratch;
  pushCopy(m, elementValue(b, target, scratch));
  pushCopy(m, right);
  numbers::applyBinary(m, op);
  const numbers::ConstValueRef result = numbers::topValue(m);
  checkStorable(b, result, false);
  storeChecked(b, target, result);
  numbers::drop(m);
}

/// `block B op= e` with e on the top of the stack.
void combineWithValue(Machine& m, const ArrayBlock& b, std::uint8_t op) {
  const std::uint16_t e = m.calc.top;
  forEachElement(m, b, [&](std::uint8_t* target) { combineElement(m, b, target, numbers::valueAt(m, e), op); });
}

void combineWithBlock(Machine& m, const ArrayBlock& b, const ArrayBlock& c, std::uint8_t op) {
  forEachPair(m, b, c, [&](std::uint8_t* target, const std::uint8_t* source) {
    ShortValue scratch;
    combineElement(m, b, target, elementValue(c, source, scratch), op);
  });
}

void negateElement(Machine& m, const ArrayBlock& b, std::uint8_t* e) {
  const std::uint16_t header = numbers::loadWord(e);
  if (header == numbers::kZeroHeader) return;
  if (b.kind == ElementKind::Short) {
    numbers::storeWord(e, numbers::negatedShort(header));
    return;
  }
  const Type type = numbers::typeOf(header);
  if (type == Type::Integer || type == Type::Real) {
    numbers::storeWord(e, static_cast<std::uint16_t>(header ^ numbers::kSignBit));
    return;
  }
  pushCopy(m, numbers::ConstValueRef(e));
  numbers::negateTop(m);
  const numbers::ConstValueRef result = numbers::topValue(m);
  checkStorable(b, result, false);
  storeChecked(b, e, result);
  numbers::drop(m);
}

}  // namespace

void execBlock(Machine& m) {
  const BlockStatement running(m);
  const ArrayBlock b = readBlock(m);
  const std::uint8_t op = text::nextCode(m);
  if (op != tok::kEq) {
    if (!isBlockOperator(op) || !text::takeCode(m, tok::kEq)) raise(Msg::SyntaxError);
  }
  if (text::peekCode(m) == tok::kBlock) {
    const ArrayBlock c = readNamedBlock(m);
    if (op == tok::kEq) {
      copy(m, b, c);
    } else {
      numbers::checkScratch(m, 2);
      combineWithBlock(m, b, c, op);
    }
    return;
  }
  if (op != tok::kEq) numbers::checkScratch(m, 2);
  numbers::evaluate(m);
  checkBlockStillValid(m, b);
  if (op == tok::kEq) {
    fill(m, b);
  } else {
    combineWithValue(m, b, op);
  }
  numbers::drop(m);
}

void swapBlocks(Machine& m) {
  const BlockStatement running(m);
  const ArrayBlock b = readNamedBlock(m);
  text::expectCode(m, tok::kComma);
  text::takeCode(m, tok::kBlock);
  const ArrayBlock c = readBlock(m);
  if (b.kind != c.kind) raise(Msg::TypeMismatch);
  forEachPair(m, b, c, [&](std::uint8_t* x, std::uint8_t* y) {
    if (x == y) return;
    const std::size_t bytes = b.kind == ElementKind::Short
                                  ? 2u
                                  : std::max(numbers::ConstValueRef(x).sizeBytes(), numbers::ConstValueRef(y).sizeBytes());
    std::swap_ranges(x, x + bytes, y);
  });
}

void clearBlock(Machine& m) {
  const BlockStatement running(m);
  clearElements(m, readNamedBlock(m));
}

void negateBlock(Machine& m) {
  const BlockStatement running(m);
  const ArrayBlock b = readNamedBlock(m);
  forEachElement(m, b, [&](std::uint8_t* e) { negateElement(m, b, e); });
}

}  // namespace kestra::exec
