#pragma once

// Configuration keys, variable names and file extensions ignore the case of
// ASCII letters only, whatever the code page.
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when the first `length` bytes of both texts match ignoring ASCII case;
// stops at the first difference, so a shorter NUL-terminated text is safe.
inline bool sameIgnoringAsciiCase(const char* a, const char* b, int length)
{
    for (int i = 0; i < length; ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}
