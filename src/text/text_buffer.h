#pragma once
#include "text/storage.h"

#include <cstdlib>

// What narrow and wide text share: a length-counted run of `Unit`s, always
// NUL-terminated, with its growth and its failure (see TextBuffer). Not
// polymorphic itself: the text types' destructors and setLength are virtual.
template <class Unit>
class BasicTextBuffer {
public:
    BasicTextBuffer(const BasicTextBuffer&) = delete;
    BasicTextBuffer& operator=(const BasicTextBuffer&) = delete;

    bool append(const Unit* units, int count);
    int length() const { return length_; }
    Unit* data() { return data_; }
    bool failed() const { return failed_; }

protected:
    BasicTextBuffer() = default;
    ~BasicTextBuffer() { std::free(data_); }

    // What setLength does. Length 0 also clears a failure.
    bool resize(int newLength);
    bool reserve(int capacityNeeded);
    bool fail();

    Unit* data_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
    bool failed_ = false;
};

// Growable, length-counted narrow text in the ANSI code page; always NUL-terminated.
//
// Growth that cannot be had (no memory, or a size past what an int counts)
// leaves the buffer empty and failed: it then reads as empty text, ignores
// further appends, and passes its failure on to every text built from it,
// until it is cleared or assigned. The operations that grow return false then,
// and a caller that must not take empty text for the real value asks failed().
class TextBuffer : public BasicTextBuffer<char> {
public:
    TextBuffer() = default;
    TextBuffer(const char* text);
    TextBuffer(const char* bytes, int count);
    TextBuffer(const TextBuffer& other);
    TextBuffer& operator=(const TextBuffer& other);
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    virtual ~TextBuffer();

    using BasicTextBuffer::append;
    bool append(const char* text);
    bool append(const TextBuffer& other);
    bool append(char c) { return append(&c, 1); }
    // Opens `count` bytes of room at `position`; the room holds unspecified bytes.
    bool openRoom(int position, int count);
    // Length 0 also clears a failure.
    virtual bool setLength(int newLength) { return resize(newLength); }
    void clear() { setLength(0); }
    using BasicTextBuffer::reserve;
    // Empties the text and marks it failed, as a failed growth does: for a
    // caller that lost a part it meant to add.
    using BasicTextBuffer::fail;

    bool equals(const char* text) const;
    bool empty() const { return length_ == 0; }
    int capacity() const { return capacity_; }
    const char* c_str() const { return data_ ? data_ : ""; }
    char operator[](int i) const { return data_[i]; }

    TextBuffer left(int count) const;
    TextBuffer right(int count) const;
    TextBuffer middle(int position, int count) const;
};

TextBuffer operator+(const char* text, const TextBuffer& buffer);
TextBuffer operator+(const TextBuffer& buffer, const char* text);
TextBuffer operator+(const TextBuffer& a, const TextBuffer& b);

// UTF-16 text, used only where the launcher meets JNI strings and resources.
// Fails as TextBuffer does.
class WideTextBuffer : public BasicTextBuffer<wchar_t> {
public:
    WideTextBuffer() = default;
    virtual ~WideTextBuffer();

    using BasicTextBuffer::append;
    virtual bool setLength(int newLength) { return resize(newLength); }
    const wchar_t* c_str() const { return data_ ? data_ : L""; }
};
