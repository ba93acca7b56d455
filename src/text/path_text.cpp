/*
 * Walks narrow paths from the start, because whether a byte is a separator depends on the
 * characters before it. The searches, the folder cut and the character count all advance through
 * nextCharacter.
 */
#include "text/path_text.h"

#include <windows.h>

namespace {

bool isSeparator(char c, bool slashToo) { return c == '\\' || (slashToo && c == '/'); }

}  // namespace

int nextCharacter(const char* text, int length, int position)
{
    // A lead byte at the very end stands alone.
    if (position + 1 < length && IsDBCSLeadByte(static_cast<BYTE>(text[position]))) return position + 2;
    return position + 1;
}

int findSeparator(const TextBuffer& path, int from, bool slashToo)
{
    const char* text = path.c_str();
    for (int i = from; i < path.length(); i = nextCharacter(text, path.length(), i))
        if (isSeparator(text[i], slashToo)) return i;
    return -1;
}

int findLastSeparator(const TextBuffer& path, bool slashToo)
{
    int found = -1;
    // A separator is one byte, so `i + 1` is again a character start.
    for (int i = findSeparator(path, 0, slashToo); i >= 0; i = findSeparator(path, i + 1, slashToo)) found = i;
    return found;
}

bool endsWithSeparator(const TextBuffer& path, bool slashToo)
{
    // Without the empty test, "not found" (-1) would equal 0 - 1 and count as a match.
    return !path.empty() && findLastSeparator(path, slashToo) == path.length() - 1;
}

TextBuffer folderOf(const TextBuffer& path) { return path.left(findLastSeparator(path, false) + 1); }

int characterCount(const TextBuffer& text)
{
    int count = 0;
    for (int i = 0; i < text.length(); i = nextCharacter(text.c_str(), text.length(), i)) ++count;
    return count;
}
