#include "launch/working_directory.h"

#include "config/expand.h"
#include "config/launch_config.h"
#include "launch/launcher_main.h"
#include "text/path_text.h"
#include "text/text_buffer.h"

namespace {

// No lead byte is "\" or "/", so the first byte of a path can be tested alone.
bool isSeparator(char c) { return c == '\\' || c == '/'; }

// What a path beginning with a separator is joined to: the drive designator
// of `base`, or \\server\share when `base` lies on a network share.
TextBuffer rootOf(const TextBuffer& base)
{
    if (!(base.length() > 1 && isSeparator(base[0]) && isSeparator(base[1]))) return base.left(2);
    int server = findSeparator(base, 2, true);
    int share = server < 0 ? -1 : findSeparator(base, server + 1, true);
    return base.left(share < 0 ? base.length() : share);
}

}  // namespace

DWORD resolveAgainstBase(const char* base, const char* path, char* out, DWORD size)
{
    TextBuffer baseText(base);
    TextBuffer candidate;
    bool namesShare = isSeparator(path[0]) && isSeparator(path[1]);
    if ((path[0] && path[1] == ':') || namesShare) {
        candidate.append(path);
    } else if (isSeparator(path[0])) {
        candidate.append(rootOf(baseText));
        candidate.append(path);
    } else {
        candidate.append(baseText);
        if (!endsWithSeparator(baseText, false)) candidate.append('\\');
        candidate.append(path);
    }
    return GetFullPathNameA(candidate.c_str(), size, out, nullptr);
}

void applyForcedWorkingDirectory()
{
    TextBuffer folder = expandEnvironment(activeConfig->getValue("forcecwd"));
    if (folder.empty()) return;
    // The limit is 260 characters; a double-byte character takes two bytes.
    char resolved[2 * MAX_PATH];
    DWORD length = resolveAgainstBase(activeConfig->getAppHome().c_str(), folder.c_str(), resolved, sizeof resolved);
    if (length > 0 && length < sizeof resolved && characterCount(TextBuffer(resolved)) < MAX_PATH)
        SetCurrentDirectoryA(resolved);
}
