// str( and hex(: the text of a value, as `print` writes it or as hexadecimal bytes.
#include <algorithm>

#include "exec/print_statement.h"
#include "functions/arguments.h"
#include "functions/string_functions.h"
#include "functions/string_values.h"
#include "machine/channels.h"
#include "machine/machine.h"
#include "machine/messages.h"
#include "numbers/calc_stack.h"
#include "numbers/operand.h"
#include "numbers/type_class.h"

namespace kestra::functions {
namespace {

using numbers::ConstValueRef;

/// Scratch slots that printing a packed value or a polynomial needs.
constexpr unsigned kCompoundScratch = 2;

/// Sends the output of its lifetime to m.capture alone, with the print settings that str( needs,
/// and puts everything back however it ends.
class CaptureScope {
 public:
  explicit CaptureScope(Machine& m)
      : m_(m), mask_(m.outputMask), trailing_(m.settings.trailing), usingActive_(m.settings.usingActive) {
    m.outputMask = exec::kChannelCapture;
    m.settings.usingActive = false;
    m.capture.count = 0;
    m.capture.limit = numbers::maxStringBytes(m);
  }
  ~CaptureScope() {
    m_.outputMask = mask_;
    m_.settings.trailing = trailing_;
    m_.settings.usingActive = usingActive_;
  }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;

  /// The trailing character as the user set it, or none.
  void keepTrailing(bool keep) { m_.settings.trailing = keep ? trailing_ : 0; }

 private:
  Machine& m_;
  std::uint8_t mask_;
  std::uint8_t trailing_;
  bool usingActive_;
};

/// Writes the str( text of the value on top to the capture.
void writeText(Machine& m, CaptureScope& scope) {
  const ConstValueRef v = numbers::topValue(m);
  switch (numbers::classOf(v.header())) {
    case numbers::kS: {
      const numbers::StringParts s = numbers::stringParts(v);
      for (std::size_t i = 0; i < s.count; ++i) exec::putChar(m, s.bytes[i]);
      return;
    }
    case numbers::kP: {
      numbers::checkScratch(m, kCompoundScratch);
      exec::putChar(m, '(');
      ConstValueRef member = numbers::packedFirst(v);
      for (std::uint16_t i = 0; i < numbers::packedCount(v); ++i, member = member.next()) {
        if (i > 0) exec::putChar(m, ',');
        numbers::pushValue(m, member);
        writeText(m, scope);
        numbers::drop(m);
      }
      exec::putChar(m, ')');
      return;
    }
    case numbers::kX:
    case numbers::kM:
      numbers::checkScratch(m, kCompoundScratch);
      scope.keepTrailing(true);
      exec::printValue(m);
      return;
    case numbers::kI:
    case numbers::kQ:
    case numbers::kR:
    case numbers::kC:
      scope.keepTrailing(false);
      exec::printValue(m);
      return;
    default:
      raise(Msg::IllegalParameter);
  }
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

void execStr(Machine& m) {
  readLastArgument(m);
  if (numbers::topValue(m).type() == numbers::Type::String) return;
  {
    CaptureScope scope(m);
    writeText(m, scope);
  }
  storeString(numbers::topValue(m), m.capture.bytes.data(), m.capture.count);
}

void execHex(Machine& m) {
  readLastArgument(m);
  numbers::checkScratch(m, 1);
  const numbers::ValueRef v = numbers::topValue(m);
  std::array<std::uint8_t, TextCapture::kCapacity> text;
  std::size_t count = 0;
  auto putByte = [&](std::uint8_t b) {
    text[count++] = static_cast<std::uint8_t>(kHexDigits[b >> 4]);
    text[count++] = static_cast<std::uint8_t>(kHexDigits[b & 0xF]);
  };
  const bool number = v.type() == numbers::Type::Integer || v.type() == numbers::Type::Real;
  const std::size_t bytes = v.type() == numbers::Type::String ? numbers::stringParts(v).count : 2u * v.length();
  if (bytes > m.config.wordLimit) raise(Msg::Overflow);
  if (v.isZero()) {
    putByte(0);
  } else if (number) {
    for (std::size_t i = v.length(); i-- > 0;) {
      putByte(static_cast<std::uint8_t>(v.word(i) >> 8));
      putByte(static_cast<std::uint8_t>(v.word(i)));
    }
  } else {
    for (std::size_t i = 0; i < bytes; ++i) putByte(v.payload()[i]);
  }
  storeString(v, text.data(), count);
}

}  // namespace kestra::functions
