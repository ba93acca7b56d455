#pragma once
#include "text/storage.h"

// Growable, length-counted narrow text in the ANSI code page; always NUL-terminated.
//
// Growth that cannot be had (no memory, or a size past what an int counts)
// leaves the buffer empty and failed: it then reads as empty text, ignores
// further appends, and passes its failure on to every text built from it,
// until it is cleared or assigned. The operations that grow return false then,
// and a caller that must not take empty text for the real value asks failed().
class TextBuffer {
public:
    TextBuffer() = default;
    TextBuffer(const char* text);
    TextBuffer(const char* bytes, int count);
    TextBuffer(const TextBuffer& other);
    TextBuffer& operator=(const TextBuffer& other);
    TextBuffer(TextBuffer&& other) noexcept;
    TextBuffer& operator=(TextBuffer&& other) noexcept;
    virtual ~TextBuffer();

    bool append(const char* text);
    bool append(const char* bytes, int count);
    bool append(const TextBuffer& other);
    bool append(char c) { return append(&c, 1); }
    // Opens `count` bytes of room at `position`; the room holds unspecified bytes.
    bool openRoom(int position, int count);
    // Length 0 also clears a failure.
    virtual bool setLength(int newLength);
    void clear() { setLength(0); }
    bool reserve(int capacityNeeded);
    bool failed() const { return failed_; }
    // Empties the text and marks it failed, as a failed growth does: for a
    // caller that lost a part it meant to add.
    bool fail();

    bool equals(const char* text) const;
    bool empty() const { return length_ == 0; }
    int length() const { return length_; }
    int capacity() const { return capacity_; }
    const char* c_str() const { return data_ ? data_ : ""; }
    char* data() { return data_; }
    char operator[](int i) const { return data_[i]; }

    TextBuffer left(int count) const;
    TextBuffer right(int count) const;
    TextBuffer middle(int position, int count) const;

private:
    char* data_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
    bool failed_ = false;
};

TextBuffer operator+(const char* text, const TextBuffer& buffer);
TextBuffer operator+(const TextBuffer& buffer, const char* text);
TextBuffer operator+(const TextBuffer& a, const TextBuffer& b);

// UTF-16 text, used only where the launcher meets JNI strings and resources.
// Fails as TextBuffer does.
class WideTextBuffer {
public:
    WideTextBuffer() = default;
    WideTextBuffer(const WideTextBuffer&) = delete;
    WideTextBuffer& operator=(const WideTextBuffer&) = delete;
    virtual ~WideTextBuffer();

    bool append(const wchar_t* units, int count);
    virtual bool setLength(int newLength);
    int length() const { return length_; }
    const wchar_t* c_str() const { return data_ ? data_ : L""; }
    wchar_t* data() { return data_; }
    bool failed() const { return failed_; }

private:
    bool reserve(int capacityNeeded);
    bool fail();

    wchar_t* data_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
    bool failed_ = false;
};
