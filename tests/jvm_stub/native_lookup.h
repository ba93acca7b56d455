#pragma once
#include <windows.h>

#include <string>

// How a 32-bit Windows VM binds a native method in a library loaded with System.load: the
// short JNI name, then the long one (with the mangled argument types; may be empty), each
// first decorated as stdcall ("_NAME@BYTES"), and only then both plain. "NAME@BYTES" without
// the underscore is never tried.
void* findNativeMethod(HMODULE module, const std::string& shortName, const std::string& longName, int argumentBytes);
