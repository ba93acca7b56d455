#pragma once
#include <jni.h>

#include <cstdint>

// The Java int field "h" carries a native address (an icon record, a menu handle). This is
// the one place that assumes the address fits in 32 bits.
static_assert(sizeof(void*) <= sizeof(jint), "native handles must fit the Java int field h");

template <class Pointer>
Pointer pointerFromField(jint value)
{
    return reinterpret_cast<Pointer>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(value)));
}

inline jint fieldFromPointer(const void* pointer)
{
    return static_cast<jint>(reinterpret_cast<std::uintptr_t>(pointer));
}
