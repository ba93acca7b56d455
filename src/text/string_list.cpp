#include "text/string_list.h"

#include <cstdlib>
#include <cstring>

StringList::~StringList() { std::free(offsets_); }

void StringList::appendOffset(int offset)
{
    if (count_ == offsetCapacity_) {
        int capacity = grownCapacity(offsetCapacity_, count_ + 1);
        auto* grown = static_cast<int*>(std::realloc(offsets_, capacity * sizeof(int)));
        if (!grown) std::abort();
        offsets_ = grown;
        offsetCapacity_ = capacity;
    }
    offsets_[count_++] = offset;
}

void StringList::append(const char* text) { append(text, text ? static_cast<int>(std::strlen(text)) : 0); }

void StringList::append(const char* bytes, int count)
{
    appendOffset(characters_.length());
    characters_.append(bytes, count);
    characters_.append('\0');
}

void StringList::clear()
{
    characters_.setLength(0);
    count_ = 0;
}

void StringList::release()
{
    characters_ = TextBuffer();
    std::free(offsets_);
    offsets_ = nullptr;
    count_ = offsetCapacity_ = 0;
}
