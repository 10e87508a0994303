// State of the expanded-memory arrays that lives outside the emulated memory: the page store with
// its handle, the allocation top and the element size. The sixteen array descriptors live in the
// EMA descriptor table of the memory plan.
#pragma once
#include <cstdint>

#include "platform/page_store.h"

namespace kestra {

struct EmsState {
  platform::PageStore store;   // holds a handle exactly while expanded memory is prepared
  std::uint32_t top = 0;       // bytes of the space already given to arrays
  std::uint16_t elementSize = 0;  // bytes per element: a power of two, at most 1024
  std::uint16_t capacity = 0;     // longest value an element holds, in words: size / 2 - 1
  // Counts the changes that may take pages or arrays away (new element size, release, a lower
  // top), so that a statement holding element pointers across an evaluation can tell.
  std::uint32_t layoutChanges = 0;

  bool prepared() const { return store.holdsHandle(); }
};

}  // namespace kestra
