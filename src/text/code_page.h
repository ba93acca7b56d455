#pragma once
#include "text/text_buffer.h"

// Conversions with the ANSI code page; both results end at the first NUL.
void narrowToWide(const char* text, int count, WideTextBuffer& out);
TextBuffer wideToNarrow(const wchar_t* units, int count);
