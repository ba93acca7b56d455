#include "text/string_list.h"

#include <cstdlib>
#include <cstring>

StringList::~StringList() { std::free(offsets_); }

void StringList::appendOffset(int offset)
{
    growStorage(offsets_, offsetCapacity_, count_ + 1);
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
