#include "exec/routine_stack.h"

#include <cstring>

#include "ems/expanded_memory.h"
#include "machine/machine.h"
#include "machine/memory_plan.h"
#include "machine/messages.h"
#include "numbers/value.h"

namespace kestra::exec {
namespace {

using numbers::loadWord;
using numbers::storeWord;

/// The one-word value header (integer of length 1) that marks a non-zero control word.
constexpr std::uint16_t kOneWordHeader = 1;

std::uint8_t* stackBase(Machine& m) { return m.mem.at(RealMemory::linear(m.plan.routineStackSeg, 0)); }

/// Reserves `bytes` on top and returns where they start. Raises Msg::StackFull.
std::uint8_t* grow(Machine& m, std::uint16_t bytes) {
  std::uint16_t& top = m.run.routineStackTop;
  if (kRoutineStackBytes - top < bytes) raise(Msg::StackFull);
  std::uint8_t* at = stackBase(m) + top;
  top = static_cast<std::uint16_t>(top + bytes);
  return at;
}

/// Pops the value on top: its header, and a pointer to its words (below the header).
struct PoppedValue {
  std::uint16_t header;
  const std::uint8_t* words;
};
inline PoppedValue popValue(Machine& m) {
  std::uint16_t& top = m.run.routineStackTop;
  if (top < 2) raise(Msg::NoDataInStack);
  const std::uint8_t* base = stackBase(m);
  const std::uint16_t header = loadWord(base + top - 2);
  const std::uint16_t bytes = static_cast<std::uint16_t>(2 * numbers::sizeInWords(header));
  if (bytes > top) raise(Msg::StackMismatch);
  top = static_cast<std::uint16_t>(top - bytes);
  return {header, base + top};
}

inline std::uint16_t popWord(Machine& m) {
  const PoppedValue v = popValue(m);
  if (v.header == numbers::kZeroHeader) return 0;
  if (v.header != kOneWordHeader) raise(Msg::StackMismatch);
  return loadWord(v.words);
}

/// Writes control word `w` at `at`; returns the position after it.
inline std::uint8_t* putControl(std::uint8_t* at, std::uint16_t w) {
  if (w == 0) {
    storeWord(at, 0);
    return at + 2;
  }
  storeWord(at, w);
  storeWord(at + 2, kOneWordHeader);
  return at + 4;
}
constexpr std::uint16_t controlBytes(std::uint16_t w) { return w == 0 ? 2 : 4; }

/// Takes the record under the tag `tag` off the stack; `restore` false only discards what a kind
/// record saved (the variables keep their current values).
void undoRecord(Machine& m, std::uint16_t tag, bool restore) {
  switch (tag) {
    case kTagAddress: {
      const std::uint16_t parameter = popWord(m);
      const std::uint16_t contents = popWord(m);
      const std::uint16_t argument = popWord(m);
      m.setDataWord(parameter, contents);
      std::uint8_t* count = m.data(static_cast<std::uint16_t>(entryOfField(argument) + kEntryAddressCountOffset));
      if (*count != 0) --*count;
      return;
    }
    case kTagField: {
      const std::uint16_t field = popWord(m);
      m.setDataWord(field, popWord(m));
      return;
    }
    case kTagEmaDescriptor: {
      // Put back even after an error: the array made in its place lies above the top kept then.
      const std::uint16_t k = popWord(m);
      ems::DescriptorWords words;
      for (std::size_t i = words.size(); i-- > 0;) words[i] = popWord(m);
      if (k >= ems::kArrays) raise(Msg::StackMismatch);
      ems::setDescriptorWords(m, k, words);
      return;
    }
    case kTagLabel: {
      const std::uint16_t index = popWord(m);
      const std::uint16_t target = popWord(m);
      // The table may have been rebuilt since (a changed program): then the entry is gone anyway.
      if (index < m.store.labelCount) m.store.labels[index].target = target;
      return;
    }
    default: break;
  }
  const std::uint8_t code = static_cast<std::uint8_t>(tag >> 8);
  if ((tag & 0xFF) != 0 || !text::isVariableToken(code) || isArrayCode(code)) raise(Msg::StackMismatch);
  const std::uint16_t field = popWord(m);
  if (classOf(code) == VarClass::Short) {
    const std::uint16_t old = popWord(m);
    if (restore) m.setDataWord(field, old);
    return;
  }
  const PoppedValue old = popValue(m);
  if (!restore) return;
  std::uint8_t* block = m.mem.at(RealMemory::linear(m.dataWord(field), 0));
  std::memmove(block + 2, old.words, 2u * numbers::lengthOf(old.header));
  storeWord(block, old.header);
}

}  // namespace

void pushControl(Machine& m, std::uint16_t w) { putControl(grow(m, controlBytes(w)), w); }

std::uint16_t popControl(Machine& m) { return popWord(m); }

void saveVariable(Machine& m, const VarRef& ref) {
  // One record in one step: the old value, the field, the tag (field and tag are never 0).
  constexpr std::uint16_t kFieldAndTag = 8;
  if (classOf(ref.code) == VarClass::Short) {
    const std::uint16_t old = m.dataWord(ref.field);
    std::uint8_t* at = grow(m, static_cast<std::uint16_t>(controlBytes(old) + kFieldAndTag));
    at = putControl(putControl(at, old), ref.field);
    putControl(at, kindTag(ref.code));
    return;
  }
  const std::uint8_t* value = m.mem.at(ref.linear());
  const std::uint16_t header = loadWord(value);
  const std::uint16_t wordBytes = static_cast<std::uint16_t>(2 * numbers::lengthOf(header));
  std::uint8_t* at = grow(m, static_cast<std::uint16_t>(wordBytes + 2 + kFieldAndTag));
  std::memcpy(at, value + 2, wordBytes);
  storeWord(at + wordBytes, header);
  putControl(putControl(at + wordBytes + 2, ref.field), kindTag(ref.code));
}

void saveField(Machine& m, std::uint16_t field) {
  pushControl(m, m.dataWord(field));
  pushControl(m, field);
  pushControl(m, kTagField);
}

void saveEmaDescriptor(Machine& m, unsigned k) {
  for (std::uint16_t w : ems::descriptorWords(m, k)) pushControl(m, w);
  pushControl(m, static_cast<std::uint16_t>(k));
  pushControl(m, kTagEmaDescriptor);
}

void restoreCall(Machine& m) {
  for (std::uint16_t tag = popWord(m); tag != kTagFrame; tag = popWord(m)) undoRecord(m, tag, true);
}

void abandonCalls(Machine& m) {
  try {
    while (m.run.routineStackTop != 0) {
      const std::uint16_t tag = popWord(m);
      if (tag != kTagFrame) undoRecord(m, tag, false);
    }
  } catch (const BasicError&) {
    // A stack that cannot be read back is dropped as it is.
  }
  m.run.routineStackTop = 0;
}

}  // namespace kestra::exec
