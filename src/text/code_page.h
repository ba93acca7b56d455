#pragma once
#include "text/text_buffer.h"

// Conversions with the ANSI code page; both results end at the first NUL and
// are failed buffers when their storage cannot be had.
void narrowToWide(const char* text, int count, WideTextBuffer& out);
TextBuffer wideToNarrow(const wchar_t* units, int count);
// The same in another code page (a console's).
TextBuffer wideToCodePage(const wchar_t* units, int count, unsigned codePage);
// Converts to `out` and tells whether converting back gives exactly `units`:
// false when a character has no form in the ANSI code page.
bool wideToNarrowExact(const wchar_t* units, int count, TextBuffer& out);
