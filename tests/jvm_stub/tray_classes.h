#pragma once
#include "objects.h"

// The library classes the launcher's tray natives meet (java.util.HashSet), and callback
// classes that log what they receive; the com.kestovan.nuv classes are support classes.
void defineTrayClasses(Heap& heap);
// An object as its Java constructor leaves it before calling a native init: a
// SystemTrayMenu gets its empty popups set. Null for an unknown class or an interface.
Object* constructObject(const std::string& className);
