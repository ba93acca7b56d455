#pragma once
#include "objects.h"

// The classes the launcher's tray natives meet: java.util.HashSet, the com.kestovan.nuv tray
// classes with their fields, and callback classes that log what they receive.
void defineTrayClasses(Heap& heap);
// An object as its Java constructor leaves it before calling a native init: a
// SystemTrayMenu gets its empty popups set. Null for an unknown or abstract class.
Object* constructObject(const std::string& className);
