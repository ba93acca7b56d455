#include "text/text_buffer.h"

#include <cstdlib>
#include <cstring>

int grownCapacity(int capacity, int needed)
{
    if (needed <= capacity) return capacity;
    int doubled = capacity == 0 ? 8 : capacity * 2;
    if (needed <= doubled) return doubled;
    return (needed + 4 + 7) & ~7;
}

TextBuffer::TextBuffer(const char* text) { append(text); }

TextBuffer::TextBuffer(const char* bytes, int count) { append(bytes, count); }

TextBuffer::TextBuffer(const TextBuffer& other) { append(other); }

TextBuffer& TextBuffer::operator=(const TextBuffer& other)
{
    if (this != &other) {
        setLength(0);
        append(other);
    }
    return *this;
}

TextBuffer::TextBuffer(TextBuffer&& other) noexcept
    : data_(other.data_), length_(other.length_), capacity_(other.capacity_)
{
    other.data_ = nullptr;
    other.length_ = other.capacity_ = 0;
}

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(data_);
        data_ = other.data_;
        length_ = other.length_;
        capacity_ = other.capacity_;
        other.data_ = nullptr;
        other.length_ = other.capacity_ = 0;
    }
    return *this;
}

TextBuffer::~TextBuffer() { std::free(data_); }

void TextBuffer::reserve(int capacityNeeded)
{
    bool fresh = !data_;
    growStorage(data_, capacity_, capacityNeeded);
    if (fresh && data_) data_[0] = 0;
}

void TextBuffer::setLength(int newLength)
{
    if (newLength < 0) newLength = 0;
    if (newLength == 0 && !data_) return;
    reserve(newLength + 1);
    length_ = newLength;
    data_[length_] = 0;
}

void TextBuffer::append(const char* text)
{
    if (text) append(text, static_cast<int>(std::strlen(text)));
}

void TextBuffer::append(const char* bytes, int count)
{
    if (count <= 0) return;
    int start = length_;
    // The source may lie inside this buffer, which growth can move.
    bool inside = data_ && bytes >= data_ && bytes < data_ + capacity_;
    long offset = inside ? bytes - data_ : 0;
    reserve(start + count + 1);
    if (inside) bytes = data_ + offset;
    std::memmove(data_ + start, bytes, count);
    length_ = start + count;
    data_[length_] = 0;
}

void TextBuffer::append(const TextBuffer& other)
{
    append(other.c_str(), other.length());
}

void TextBuffer::openRoom(int position, int count)
{
    if (count <= 0) return;
    if (position < 0) position = 0;
    if (position > length_) position = length_;
    int oldLength = length_;
    reserve(oldLength + count + 1);
    std::memmove(data_ + position + count, data_ + position, oldLength - position);
    length_ = oldLength + count;
    data_[length_] = 0;
}

bool TextBuffer::equals(const char* text) const
{
    int n = text ? static_cast<int>(std::strlen(text)) : 0;
    return n == length_ && std::memcmp(c_str(), text ? text : "", n) == 0;
}

TextBuffer TextBuffer::left(int count) const { return middle(0, count); }

TextBuffer TextBuffer::right(int count) const
{
    if (count > length_) count = length_;
    return middle(length_ - count, count);
}

TextBuffer TextBuffer::middle(int position, int count) const
{
    if (position < 0) position = 0;
    if (position > length_) position = length_;
    if (count > length_ - position) count = length_ - position;
    return TextBuffer(c_str() + position, count);
}

int TextBuffer::findLast(char c) const
{
    for (int i = length_ - 1; i >= 0; --i)
        if (data_[i] == c) return i;
    return -1;
}

TextBuffer operator+(const char* text, const TextBuffer& buffer)
{
    TextBuffer result(text);
    result.append(buffer);
    return result;
}

TextBuffer operator+(const TextBuffer& buffer, const char* text)
{
    TextBuffer result(buffer);
    result.append(text);
    return result;
}

TextBuffer operator+(const TextBuffer& a, const TextBuffer& b)
{
    TextBuffer result(a);
    result.append(b);
    return result;
}

WideTextBuffer::~WideTextBuffer() { std::free(data_); }

void WideTextBuffer::reserve(int capacityNeeded)
{
    bool fresh = !data_;
    growStorage(data_, capacity_, capacityNeeded);
    if (fresh && data_) data_[0] = 0;
}

void WideTextBuffer::setLength(int newLength)
{
    if (newLength < 0) newLength = 0;
    if (newLength == 0 && !data_) return;
    reserve(newLength + 1);
    length_ = newLength;
    data_[length_] = 0;
}

void WideTextBuffer::append(const wchar_t* units, int count)
{
    if (count <= 0) return;
    int start = length_;
    reserve(start + count + 1);
    std::memmove(data_ + start, units, count * sizeof(wchar_t));
    length_ = start + count;
    data_[length_] = 0;
}
