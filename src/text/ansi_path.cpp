/*
 * Turns UTF-16 paths into ANSI text that still names the same file where that is possible.
 * narrowPathExact tries the whole path first, then walks it component by component and asks the
 * disk for the short name of each one that does not convert exactly. narrowEntryName needs no such
 * lookup, since a search entry carries both names.
 */
#include "text/ansi_path.h"

#include "text/code_page.h"
#include "win32/handles.h"

namespace {

// Length of the part that is never replaced: "C:\" or "\\server\share\".
int rootLength(const wchar_t* path, int length)
{
    // For "\\srv\pub\x" the second separator after the prefix is at index 9, so the root is 10
    // units long.
    if (length >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        int separators = 0;
        for (int i = 2; i < length; ++i)
            if (path[i] == L'\\' && ++separators == 2) return i + 1;
        return length;
    }
    if (length >= 3 && path[1] == L':' && path[2] == L'\\') return 3;
    return 0;
}

bool shortNameOf(const WIN32_FIND_DATAW& entry, TextBuffer& shortName)
{
    // Empty when the entry has no separate short name; the field holds 14 units.
    const wchar_t* name = entry.cAlternateFileName;
    int length = 0;
    while (length < 14 && name[length]) ++length;
    return length > 0 && wideToNarrowExact(name, length, shortName);
}

// The short name of the entry that `path` (full, NUL-terminated) names.
bool shortNameOf(const wchar_t* path, TextBuffer& shortName)
{
    WIN32_FIND_DATAW entry;
    WideFindHandle search(path, entry);
    return search.valid() && shortNameOf(entry, shortName);
}

}  // namespace

bool narrowPathExact(const wchar_t* path, int length, TextBuffer& out)
{
    if (wideToNarrowExact(path, length, out)) return true;
    // Built apart from `out`, which keeps the lossy text of the first attempt when a step below
    // fails.
    TextBuffer result;
    TextBuffer piece;
    int start = rootLength(path, length);
    if (!wideToNarrowExact(path, start, piece)) return false;
    result.append(piece);
    while (start < length) {
        int end = start;
        while (end < length && path[end] != L'\\') ++end;
        if (!wideToNarrowExact(path + start, end - start, piece)) {
            // The path up to this component names the entry whose short name is wanted.
            WideTextBuffer prefix;
            prefix.append(path, end);
            if (!shortNameOf(prefix.c_str(), piece)) return false;
        }
        result.append(piece);
        if (end < length) result.append('\\');
        start = end + 1;
    }
    out = static_cast<TextBuffer&&>(result);
    return !out.failed();
}

TextBuffer narrowPathOf(const wchar_t* path, int length)
{
    TextBuffer narrow;
    // The result can be ignored: on false `narrow` already holds the lossy text.
    narrowPathExact(path, length, narrow);
    return narrow;
}

TextBuffer narrowEntryName(const WIN32_FIND_DATAW& entry)
{
    const wchar_t* name = entry.cFileName;
    int length = 0;
    while (length < MAX_PATH && name[length]) ++length;
    TextBuffer narrow;
    TextBuffer shortName;
    if (wideToNarrowExact(name, length, narrow) || !shortNameOf(entry, shortName)) return narrow;
    return shortName;
}
