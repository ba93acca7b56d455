#pragma once
#include "text/text_buffer.h"

// Replaces %NAME% references to defined environment variables; inserted values
// are not scanned again.
TextBuffer expandEnvironment(const TextBuffer& text);

// ValueCallback: appends the expanded value to the StringList `context`.
void collectValue(void* context, const char* value);
// ValueCallback: for each non-empty ";" piece, appends ";" and the expanded,
// resolved piece to the TextBuffer `context`.
void collectPathList(void* context, const char* value);
