/*
 * Implements the growth, failure and copying shared by the text types. Growth goes through
 * reserve, which turns a refused allocation into the failed state by way of fail; append, resize
 * and openRoom then only write into room they have obtained and restore the closing NUL. Copies
 * and joined texts are built with append, so a failed source makes the result failed as well.
 */
#include "text/text_buffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

template <class Unit>
bool BasicTextBuffer<Unit>::fail()
{
    std::free(data_);
    data_ = nullptr;
    length_ = capacity_ = 0;
    failed_ = true;
    return false;
}

template <class Unit>
bool BasicTextBuffer<Unit>::reserve(int capacityNeeded)
{
    if (failed_) return false;
    bool fresh = !data_;
    if (!growStorage(data_, capacity_, capacityNeeded)) return fail();
    // New storage is uninitialised, and c_str() reads it as soon as it exists, even if nothing is
    // appended after the reserve.
    if (fresh && data_) data_[0] = 0;
    return true;
}

template <class Unit>
bool BasicTextBuffer<Unit>::resize(int newLength)
{
    // Keeps the storage, so a cleared buffer can be refilled without allocating.
    if (newLength <= 0) {
        failed_ = false;
        length_ = 0;
        if (data_) data_[0] = 0;
        return true;
    }
    // One more for the NUL would overflow the int.
    if (newLength == 0x7FFFFFFF) return fail();
    // For 20 units in a new buffer the request is 21, beyond the first step of 8, so (21 + 11)
    // rounded down to a multiple of 8 gives a capacity of 32.
    if (!reserve(newLength + 1)) return false;
    length_ = newLength;
    data_[length_] = 0;
    return true;
}

template <class Unit>
bool BasicTextBuffer<Unit>::append(const Unit* units, int count)
{
    if (failed_) return false;
    if (count <= 0) return true;
    // Compared by subtraction, so the sum of both lengths and the NUL cannot overflow before it is
    // checked.
    if (count > 0x7FFFFFFE - length_) return fail();
    int start = length_;
    // The source may lie inside this buffer, which growth can move.
    bool inside = data_ && units >= data_ && units < data_ + capacity_;
    long offset = inside ? units - data_ : 0;
    if (!reserve(start + count + 1)) return false;
    // The old address is stale once the storage has moved; the offset finds the same units in the
    // new block.
    if (inside) units = data_ + offset;
    std::memmove(data_ + start, units, count * sizeof(Unit));
    length_ = start + count;
    data_[length_] = 0;
    return true;
}

// Only what each text type uses.
template bool BasicTextBuffer<char>::append(const char*, int);
template bool BasicTextBuffer<char>::resize(int);
template bool BasicTextBuffer<char>::reserve(int);
template bool BasicTextBuffer<char>::fail();
template bool BasicTextBuffer<wchar_t>::append(const wchar_t*, int);
template bool BasicTextBuffer<wchar_t>::resize(int);

TextBuffer::TextBuffer(const char* text) { append(text); }

TextBuffer::TextBuffer(const char* bytes, int count) { append(bytes, count); }

TextBuffer::TextBuffer(const TextBuffer& other) : BasicTextBuffer() { append(other); }

// The base starts with null storage, so the assignment has nothing to free.
TextBuffer::TextBuffer(TextBuffer&& other) noexcept : BasicTextBuffer() { *this = std::move(other); }

TextBuffer& TextBuffer::operator=(TextBuffer&& other) noexcept
{
    if (this != &other) {
        std::free(data_);
        data_ = other.data_;
        length_ = other.length_;
        capacity_ = other.capacity_;
        failed_ = other.failed_;
        // Ownership has passed; the source must forget the block or both destructors would free
        // it. It is left empty and usable.
        other.data_ = nullptr;
        other.length_ = other.capacity_ = 0;
        other.failed_ = false;
    }
    return *this;
}

TextBuffer::~TextBuffer() = default;

TextBuffer& TextBuffer::operator=(const TextBuffer& other)
{
    if (this != &other) {
        // Clears an earlier failure, which would make the append do nothing.
        setLength(0);
        append(other);
    }
    return *this;
}

bool TextBuffer::append(const char* text)
{
    return !text || append(text, static_cast<int>(std::strlen(text)));
}

bool TextBuffer::append(const TextBuffer& other)
{
    // A failed source reads as empty, so appending it without this test would hide the loss.
    if (other.failed_) return fail();
    return append(other.c_str(), other.length());
}

bool TextBuffer::openRoom(int position, int count)
{
    if (failed_) return false;
    if (count <= 0) return true;
    if (count > 0x7FFFFFFE - length_) return fail();
    if (position < 0) position = 0;
    if (position > length_) position = length_;
    int oldLength = length_;
    if (!reserve(oldLength + count + 1)) return false;
    // Opening 2 bytes at position 1 of "abcd" moves "bcd" to position 3 and makes the length 6.
    std::memmove(data_ + position + count, data_ + position, oldLength - position);
    length_ = oldLength + count;
    data_[length_] = 0;
    return true;
}

bool TextBuffer::equals(const char* text) const
{
    int n = text ? static_cast<int>(std::strlen(text)) : 0;
    // Null compares as empty text. The lengths are compared first, which keeps memcmp within both
    // texts.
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
    // From "abc", position 2 and count 5 become count 1, giving "c"; a negative count passes
    // through and yields empty text.
    if (count > length_ - position) count = length_ - position;
    TextBuffer part(c_str() + position, count);
    // c_str() of a failed text is just "", so the failure has to be handed on explicitly.
    if (failed_) part.fail();
    return part;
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

WideTextBuffer::~WideTextBuffer() = default;
