/*
 * Cuts the next line off a NUL-terminated text and advances the cursor.
 */
#include "config/line_reader.h"

bool LineReader::nextLine(LineView& line)
{
    if (*position_ == 0) return false;
    const char* end = position_;
    while (*end && *end != '\r' && *end != '\n') ++end;
    line.start = position_;
    line.length = static_cast<int>(end - position_);
    if (*end) {
        char first = *end++;
        // Only the opposite character pairs up, so LF LF still yields an empty line.
        char pair = first == '\r' ? '\n' : '\r';
        if (*end == pair) ++end;
    }
    position_ = end;
    return true;
}
