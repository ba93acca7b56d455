#pragma once
#include "text/text_buffer.h"

#include <cstring>

// Reads a process environment variable (names compare without case).
// Returns false when it is undefined; a variable set to empty text is defined.
bool readEnvironment(const char* name, int nameLength, TextBuffer& value);
inline bool readEnvironment(const char* name, TextBuffer& value)
{
    return readEnvironment(name, static_cast<int>(std::strlen(name)), value);
}
