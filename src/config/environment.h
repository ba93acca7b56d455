#pragma once
#include "text/text_buffer.h"

// Reads a process environment variable (names compare without case).
// Returns false when it is undefined; a variable set to empty text is defined.
bool readEnvironment(const char* name, int nameLength, TextBuffer& value);
inline bool readEnvironment(const char* name, TextBuffer& value)
{
    int length = 0;
    while (name[length]) ++length;
    return readEnvironment(name, length, value);
}
