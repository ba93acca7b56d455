/*
 * Converts text in two passes over the same Win32 function, the first asking for the length and
 * the second filling a string of exactly that size. The path functions make one call into a
 * MAX_PATH buffer and turn failure into an empty string.
 */
#include "code_page_text.h"

std::wstring widen(const std::string& text, UINT codePage)
{
    // The conversion call rejects a source length of 0, so empty text must leave before it.
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring units(length, L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), &units[0], length);
    return units;
}

std::string narrow(const std::wstring& text, UINT codePage)
{
    if (text.empty()) return std::string();
    int length = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string bytes(length, '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr, nullptr);
    return bytes;
}

std::vector<std::string> trailBackslashCharacters()
{
    std::vector<std::string> found;
    // Big5: A5 5C, B3 5C; GBK: 81 5C, 95 5C.
    for (const wchar_t* candidate : {L"\u529F", L"\u8A31", L"\u4E57", L"\u661E"}) {
        std::string bytes = narrow(candidate);
        // The round trip drops characters the code page replaced: where U+529F becomes "?", the
        // size is 1 and it is skipped.
        if (bytes.size() == 2 && bytes[1] == '\\' && widen(bytes) == candidate) found.push_back(bytes);
    }
    return found;
}

std::wstring shortPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH];
    DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    // A buffer that is too small yields the needed size, not the copied length, so such results
    // count as none.
    return std::wstring(buffer, length < MAX_PATH ? length : 0);
}

std::wstring longPath(const std::wstring& path)
{
    wchar_t buffer[MAX_PATH];
    DWORD length = GetLongPathNameW(path.c_str(), buffer, MAX_PATH);
    return std::wstring(buffer, length < MAX_PATH ? length : 0);
}
