/*
 * Appends each text and its zero byte to one shared buffer and records where it starts; a failure
 * at either step drops the whole list.
 */
#include "text/string_list.h"

#include <cstdlib>
#include <cstring>

StringList::~StringList() { std::free(offsets_); }

bool StringList::append(const char* text) { return append(text, text ? static_cast<int>(std::strlen(text)) : 0); }

bool StringList::append(const char* bytes, int count)
{
    if (failed_) return false;
    if (!growStorage(offsets_, offsetCapacity_, count_ + 1)) return fail();
    // An offset, not a pointer, stays valid when growth moves the characters.
    int offset = characters_.length();
    if (!characters_.append(bytes, count) || !characters_.append('\0')) return fail();
    offsets_[count_++] = offset;
    return true;
}

bool StringList::append(const TextBuffer& text)
{
    if (text.failed()) return fail();
    return append(text.c_str(), text.length());
}

bool StringList::fail()
{
    // This also clears the buffer's own failure, so `failed_` alone carries it from here.
    characters_.setLength(0);
    count_ = 0;
    failed_ = true;
    return false;
}

void StringList::clear()
{
    characters_.setLength(0);
    count_ = 0;
    failed_ = false;
}

void StringList::release()
{
    characters_ = TextBuffer();
    std::free(offsets_);
    offsets_ = nullptr;
    count_ = offsetCapacity_ = 0;
    failed_ = false;
}
