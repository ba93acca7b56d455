#pragma once
#include "text/text_buffer.h"

// Cursor over a NUL-terminated text; lines end at CR, LF, CR LF or LF CR.
class LineReader {
public:
    explicit LineReader(const char* position) : position_(position) {}
    bool nextLine(TextBuffer& line);

private:
    const char* position_;
};
