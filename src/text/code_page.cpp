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
    out.setLength(needed);
    int written = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, text, count, out.data(), needed);
    if (written < 0) written = 0;
    out.setLength(static_cast<int>(wcsnlen(out.c_str(), written)));
}

TextBuffer wideToNarrow(const wchar_t* units, int count)
{
    TextBuffer result;
    if (!units || count <= 0) return result;
    int needed = WideCharToMultiByte(CP_ACP, 0, units, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return result;
    result.setLength(needed);
    int written = WideCharToMultiByte(CP_ACP, 0, units, count, result.data(), needed, nullptr, nullptr);
    if (written < 0) written = 0;
    result.setLength(static_cast<int>(strnlen(result.c_str(), written)));
    return result;
}
