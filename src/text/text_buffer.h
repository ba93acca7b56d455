#pragma once
#include <cstdlib>

// Growable, length-counted narrow text in the ANSI code page; always NUL-terminated.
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

    void append(const char* text);
    void append(const char* bytes, int count);
    void append(const TextBuffer& other);
    void append(char c) { append(&c, 1); }
    // Opens `count` bytes of room at `position`; the room holds unspecified bytes.
    void openRoom(int position, int count);
    virtual void setLength(int newLength);
    void clear() { setLength(0); }
    void reserve(int capacityNeeded);

    bool equals(const char* text) const;
    bool empty() const { return length_ == 0; }
    int length() const { return length_; }
    int capacity() const { return capacity_; }
    const char* c_str() const { return data_ ? data_ : ""; }
    char* data() { return data_; }
    char operator[](int i) const { return data_[i]; }
    // Last character, or 0 when empty.
    char last() const { return length_ ? data_[length_ - 1] : 0; }

    TextBuffer left(int count) const;
    TextBuffer right(int count) const;
    TextBuffer middle(int position, int count) const;
    // Position of the last `c`, or -1.
    int findLast(char c) const;

private:
    char* data_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
};

TextBuffer operator+(const char* text, const TextBuffer& buffer);
TextBuffer operator+(const TextBuffer& buffer, const char* text);
TextBuffer operator+(const TextBuffer& a, const TextBuffer& b);

// UTF-16 text, used only where the launcher meets JNI strings and resources.
class WideTextBuffer {
public:
    WideTextBuffer() = default;
    WideTextBuffer(const WideTextBuffer&) = delete;
    WideTextBuffer& operator=(const WideTextBuffer&) = delete;
    virtual ~WideTextBuffer();

    void append(const wchar_t* units, int count);
    virtual void setLength(int newLength);
    int length() const { return length_; }
    const wchar_t* c_str() const { return data_ ? data_ : L""; }
    wchar_t* data() { return data_; }

private:
    void reserve(int capacityNeeded);
    wchar_t* data_ = nullptr;
    int length_ = 0;
    int capacity_ = 0;
};

// Capacity after growth for a request of `needed` units from `capacity`.
int grownCapacity(int capacity, int needed);

// Grows `items` to hold at least `needed` entries by the rule above.
template <class Item>
void growStorage(Item*& items, int& capacity, int needed)
{
    int grownTo = grownCapacity(capacity, needed);
    if (grownTo == capacity) return;
    auto* grown = static_cast<Item*>(std::realloc(items, grownTo * sizeof(Item)));
    if (!grown) std::abort();
    items = grown;
    capacity = grownTo;
}
