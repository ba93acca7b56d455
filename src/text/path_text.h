#pragma once
#include "text/text_buffer.h"

// Separators in narrow paths, found character by character in the ANSI code
// page: in the double-byte code pages (936, 949, 950, 932) the second byte of a
// character may be 0x5C, the byte of "\", and is then no separator. Every test
// for a separator in a path goes through here.

// Position of the character after the one starting at `position`.
int nextCharacter(const char* text, int length, int position);
// Position of the first separator at or after `from` (a character start), or -1.
// "\" always counts, "/" only when `slashToo`.
int findSeparator(const TextBuffer& path, int from, bool slashToo);
// Position of the last separator, or -1.
int findLastSeparator(const TextBuffer& path, bool slashToo);
bool endsWithSeparator(const TextBuffer& path, bool slashToo);
// The path up to and including its last "\"; empty text when it holds none.
TextBuffer folderOf(const TextBuffer& path);
// Number of characters (not bytes) of the text.
int characterCount(const TextBuffer& text);
