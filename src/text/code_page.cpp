#include "text/code_page.h"

#include <windows.h>

#include <cwchar>
#include <cstring>

void narrowToWide(const char* text, int count, WideTextBuffer& out)
{
    out.setLength(0);
    if (!text || count <= 0) return;
    int needed = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, count, nullptr, 0);
    if (needed <= 0) return;
    if (!out.setLength(needed)) return;
    int written = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, count, out.data(), needed);
    if (written < 0) written = 0;
    // Cuts at an embedded NUL, so the length agrees with what a C string reader sees.
    out.setLength(static_cast<int>(wcsnlen(out.c_str(), written)));
}

TextBuffer wideToNarrow(const wchar_t* units, int count) { return wideToCodePage(units, count, CP_ACP); }

TextBuffer wideToCodePage(const wchar_t* units, int count, unsigned codePage)
{
    TextBuffer result;
    if (!units || count <= 0) return result;
    int needed = WideCharToMultiByte(codePage, 0, units, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return result;
    if (!result.setLength(needed)) return result;
    int written = WideCharToMultiByte(codePage, 0, units, count, result.data(), needed, nullptr, nullptr);
    if (written < 0) written = 0;
    result.setLength(static_cast<int>(strnlen(result.c_str(), written)));
    return result;
}

bool wideToNarrowExact(const wchar_t* units, int count, TextBuffer& out)
{
    out = wideToNarrow(units, count);
    // Stops at a NUL too, so units with one inside go on to the round trip, where the shortened
    // length makes them inexact.
    int ascii = 0;
    while (ascii < count && units[ascii] > 0 && units[ascii] < 0x80) ++ascii;
    // ASCII is the same in every ANSI code page.
    if (ascii == count) return !out.failed();
    WideTextBuffer back;
    narrowToWide(out.c_str(), out.length(), back);
    return !out.failed() && back.length() == count && wmemcmp(back.c_str(), units, count) == 0;
}
