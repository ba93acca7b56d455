#pragma once

// One line of a text, in place: `length` bytes from `start`, without its line end.
struct LineView {
    const char* start;
    int length;
};

// Cursor over a NUL-terminated text; lines end at CR, LF, CR LF or LF CR.
// Lines are handed out in place, so a scan copies nothing but what it keeps.
class LineReader {
public:
    explicit LineReader(const char* position) : position_(position) {}
    // False, with `line` unchanged, when the text is used up.
    bool nextLine(LineView& line);

private:
    const char* position_;
};
