#pragma once
#include "text/text_buffer.h"

// Texts stored back to back, each followed by a zero byte, with their start offsets.
// A failed growth empties the list and marks it failed, as with TextBuffer.
class StringList {
public:
    bool append(const char* text);
    bool append(const char* bytes, int count);
    // A failed text fails the list.
    bool append(const TextBuffer& text);
    int count() const { return count_; }
    bool failed() const { return failed_; }
    const char* at(int index) const { return characters_.c_str() + offsets_[index]; }
    // Empties the list and marks it failed, as a failed growth does: for a
    // caller that lost a text it meant to add.
    bool fail();
    // Keeps the storage for reuse; clears a failure.
    void clear();
    // Empties the list and gives its storage back.
    void release();

    StringList() = default;
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;
    ~StringList();

private:
    TextBuffer characters_;
    int* offsets_ = nullptr;
    int count_ = 0;
    int offsetCapacity_ = 0;
    bool failed_ = false;
};
