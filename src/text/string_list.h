#pragma once
#include "text/text_buffer.h"

// Texts stored back to back, each followed by a zero byte, with their start offsets.
class StringList {
public:
    void append(const char* text);
    void append(const char* bytes, int count);
    int count() const { return count_; }
    const char* at(int index) const { return characters_.c_str() + offsets_[index]; }
    // Keeps the storage for reuse.
    void clear();
    // Empties the list and gives its storage back.
    void release();

    StringList() = default;
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;
    ~StringList();

private:
    void appendOffset(int offset);
    TextBuffer characters_;
    int* offsets_ = nullptr;
    int count_ = 0;
    int offsetCapacity_ = 0;
};
