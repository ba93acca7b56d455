#pragma once
#include <cstddef>
#include <cstdlib>

// Base of classes the launcher creates with `new`: their storage comes from
// the C runtime's malloc, because the C++ library's operator new would link
// its exception support into the launcher. `new` gives null when memory runs out.
struct HeapObject {
    static void* operator new(std::size_t size) noexcept { return std::malloc(size); }
    static void operator delete(void* memory) noexcept { std::free(memory); }
};
