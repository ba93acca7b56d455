#pragma once
#include "objects.h"
#include "references.h"

#include <cstdint>
#include <vector>

struct NativeOutcome {
    bool called = false;       // false: not bound, an UnsatisfiedLinkError is pending
    std::uint64_t raw = 0;     // what the function returned in edx:eax
    Object* object = nullptr;  // the object of a returned reference
};

// Calls a native method as a VM does: binds it on first use in the libraries System.load
// loaded, then passes the JNIEnv, the class (static) or `receiver`, then `arguments` (references
// among them are the caller's local references). The references the VM makes for the call live
// for the call only. An exception the function raised stays pending. Violations: the function
// takes another number of argument bytes than the method passes, or returns holding local
// references it created (other than its result).
NativeOutcome callNative(Thread& thread, Method& method, Object* receiver, const std::vector<jvalue>& arguments);
