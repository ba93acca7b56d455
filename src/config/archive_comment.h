#pragma once
#include "text/text_buffer.h"

// The comment of the ZIP archive appended to the file at `path`: every byte
// after the end record nearest the comment's end, within the 51222 bytes
// before it. The comment ends at the end of the file, or where the
// certificate table of a signed file begins.
TextBuffer readArchiveComment(const char* path);
