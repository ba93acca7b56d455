#pragma once
#include "text/text_buffer.h"

// A runtime search under way: the first library fit to load ends it; one built
// for another machine is passed over, and the first of those is kept for the report.
struct RuntimeChoice {
    TextBuffer library;
    TextBuffer passedOver;

    // True when `candidate` ends the search (empty text, or a path with no file, never does).
    bool offer(const TextBuffer& candidate);
    // Takes the outcome of a search within this one; true when it found a library.
    bool take(const TextBuffer& found, const TextBuffer& foundPassedOver);
    // The library, with the one passed over into `passedOverOut` when it is given.
    TextBuffer result(TextBuffer* passedOverOut) const;
};
