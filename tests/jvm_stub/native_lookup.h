#pragma once
#include <windows.h>

#include <string>

// How a 32-bit Windows VM binds a native method in a library loaded with System.load: the
// short JNI name, then the long one (with the mangled argument types; may be empty), each
// first decorated as stdcall ("_NAME@BYTES"), and only then both plain. "NAME@BYTES" without
// the underscore is never tried. A 64-bit VM, as x86-64 knows no decoration, tries the
// short name and then the long one, plain.
void* findNativeMethod(HMODULE module, const std::string& shortName, const std::string& longName, int argumentBytes);
