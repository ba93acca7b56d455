/*
 * Converts between the UTF-16 of Java strings and the byte encodings around it, and offers small
 * helpers for class names and lists. Modified UTF-8 is decoded by hand, since it writes a null
 * character and surrogate pairs differently from standard UTF-8. The other conversions ask Windows
 * for the size first and then convert into a buffer of that size. They view char16_t data as
 * wchar_t, which relies on wchar_t being 16 bits wide on Windows.
 */
#include "text_codec.h"

#include <windows.h>

#include <cstdio>

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

bool isSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

std::string escaped(char16_t unit)
{
    // A backslash, the u, four hex digits and the terminator take 7 of the 8 bytes.
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(unit));
    return text;
}

std::string replaced(const std::string& text, char from, char to)
{
    std::string result = text;
    for (char& c : result)
        if (c == from) c = to;
    return result;
}

}  // namespace

bool decodeModifiedUtf8(const char* bytes, std::u16string& out)
{
    out.clear();
    bool valid = true;
    auto* p = reinterpret_cast<const unsigned char*>(bytes);
    while (*p) {
        // C3 A9 gives (3 << 6) | 0x29 = 0xE9, and C0 80 gives a null character without ending the
        // string. The tests look at p[1] before p[2], and the terminator is no continuation byte,
        // so a sequence cut short is not read past its end.
        if (p[0] < 0x80) {
            out += static_cast<char16_t>(*p++);
        } else if ((p[0] & 0xE0) == 0xC0 && isContinuation(p[1])) {
            out += static_cast<char16_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if ((p[0] & 0xF0) == 0xE0 && isContinuation(p[1]) && isContinuation(p[2])) {
            out += static_cast<char16_t>(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
        } else {
            // Skipping a single byte lets decoding pick up again at the next valid start. A
            // four-byte sequence of standard UTF-8 therefore becomes four replacement characters.
            out += u'\xFFFD';
            valid = false;
            ++p;
        }
    }
    return valid;
}

std::string toUtf8(const std::u16string& text)
{
    // Windows rejects a length of 0, so empty text is answered here.
    if (text.empty()) return std::string();
    auto* units = reinterpret_cast<const wchar_t*>(text.data());
    int count = static_cast<int>(text.size());
    int needed = WideCharToMultiByte(CP_UTF8, 0, units, count, nullptr, 0, nullptr, nullptr);
    std::string result(needed, '\0');
    WideCharToMultiByte(CP_UTF8, 0, units, count, &result[0], needed, nullptr, nullptr);
    return result;
}

std::u16string fromUtf8(const std::string& text)
{
    if (text.empty()) return std::u16string();
    int count = static_cast<int>(text.size());
    int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), count, nullptr, 0);
    std::u16string result(needed, u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), count, reinterpret_cast<wchar_t*>(&result[0]), needed);
    return result;
}

std::u16string fromAnsi(const char* text)
{
    // The length -1 makes Windows count the terminator: "abc" needs 4 and is cut back to 3 below.
    // A size of 1 is an empty string and 0 a failure; both give empty text.
    int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (needed <= 1) return std::u16string();
    std::u16string result(needed, u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<wchar_t*>(&result[0]), needed);
    result.resize(needed - 1);
    return result;
}

std::string logText(const std::u16string& text)
{
    std::string result;
    std::u16string run;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t unit = text[i];
        bool pairStart = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                         text[i + 1] <= 0xDFFF;
        // Both halves join the run together, because toUtf8 can encode a pair only when it sees it
        // whole. The ++i keeps the low half from being taken for a lone surrogate in the next
        // round.
        if (pairStart) {
            run += unit;
            run += text[++i];
        } else if (unit < 0x20 || unit == 0x7F || isSurrogate(unit)) {
            // The text gathered so far has to go out before the escape to keep the order.
            result += toUtf8(run);
            run.clear();
            result += escaped(unit);
        } else {
            run += unit;
        }
    }
    return result + toUtf8(run);
}

std::string dottedName(const std::string& internalName) { return replaced(internalName, '/', '.'); }

std::string internalName(const std::string& dottedOrInternal) { return replaced(dottedOrInternal, '.', '/'); }

std::vector<std::string> splitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // For "a;;b" the parts found are "a", an empty one that is dropped, and "b"; start then
    // becomes 5, past the size of 4, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}
