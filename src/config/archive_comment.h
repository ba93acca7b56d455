#pragma once
#include "text/text_buffer.h"

// The comment of the ZIP archive appended to the file at `path`: every byte
// after the end record nearest the file's end, within the last 51222 bytes.
TextBuffer readArchiveComment(const char* path);
