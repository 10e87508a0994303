/*
 * Parses the `ema(`[k`;`] i[`,` j]`)` element reference and moves values between an
 * expanded-memory element and the calculation stack. readIndices reads the array number and
 * indices. readElement passes them to ems::element, which checks them against the descriptor.
 * fetchEma then pushes the element's value.
 */
#include "ems/ema_reference.h"

#include "ems/expanded_memory.h"
#include "machine/machine.h"
#include "numbers/calc_stack.h"
#include "numbers/evaluator.h"
#include "numbers/value.h"
#include "text/code.h"
#include "text/code_cursor.h"

namespace kestra::ems {
namespace {

namespace tok = text::tok;

}  // namespace

bool atEmaToken(Machine& m) {
  return text::atTableC(m, text::tokc::kEma);
}

std::uint16_t readIndex(Machine& m, Msg refused) {
  const auto value = numbers::evaluateWord(m);
  if (!value) raise(refused);
  return *value;
}

unsigned arrayNumber(std::uint16_t value) {
  if (value >= kArrays) raise(Msg::IllegalParameter);
  return value;
}

EmaIndices readIndices(Machine& m) {
  EmaIndices r;
  r.i = readIndex(m, Msg::IllegalParameter);
  // The first expression is the array number only when a `;` follows it; it is then checked
  // against kArrays and the index is read again. For example, `ema(3;5)` gives k=3, i=5, j=0,
  // while `ema(5)` gives k=0, i=5.
  if (text::takeCode(m, tok::kSemicolon)) {
    r.k = arrayNumber(r.i);
    r.i = readIndex(m, Msg::IllegalParameter);
  }
  if (text::takeCode(m, tok::kComma)) r.j = readIndex(m, Msg::IllegalParameter);
  text::expectCode(m, tok::kCloseParen);
  return r;
}

std::uint8_t* readElement(Machine& m) {
  const EmaIndices r = readIndices(m);
  return element(m, r.k, r.i, r.j);
}

void pushElement(Machine& m, const std::uint8_t* element) {
  const numbers::ConstValueRef v(element);
  // A value whose header claims more bytes than an element holds is refused before anything is
  // pushed.
  if (v.sizeBytes() > m.ems.elementSize) raise(Msg::SystemError);
  numbers::pushValue(m, v);
}

void storeElement(Machine& m, std::uint8_t* element, std::uint16_t value) {
  const numbers::ConstValueRef v(m.data(value));
  // Length is in words and capacity is elementSize/2 - 1, leaving one word for the header.
  // Checking before assign keeps the element unchanged on Overflow.
  if (v.length() > m.ems.capacity) raise(Msg::Overflow);
  numbers::ValueRef(element).assign(v);
}

void fetchEma(Machine& m) { pushElement(m, readElement(m)); }

}  // namespace kestra::ems
