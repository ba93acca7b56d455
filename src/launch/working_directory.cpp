#include "launch/working_directory.h"

#include "config/expand.h"
#include "config/launch_config.h"
#include "launch/launcher_main.h"
#include "text/text_buffer.h"

DWORD resolveAgainstBase(const char* base, const char* path, char* out, DWORD size)
{
    TextBuffer baseText(base);
    TextBuffer candidate;
    if (path[0] && path[1] == ':') {
        candidate.append(path);
    } else if (path[0] == '\\' || path[0] == '/') {
        candidate.append(baseText.left(2));
        candidate.append(path);
    } else {
        candidate.append(baseText);
        if (baseText.last() != '\\') candidate.append('\\');
        candidate.append(path);
    }
    return GetFullPathNameA(candidate.c_str(), size, out, nullptr);
}

void applyForcedWorkingDirectory()
{
    TextBuffer folder = expandEnvironment(activeConfig->getValue("forcecwd"));
    if (folder.empty()) return;
    char resolved[MAX_PATH];
    DWORD length = resolveAgainstBase(activeConfig->getAppHome().c_str(), folder.c_str(), resolved, MAX_PATH);
    if (length > 0 && length < MAX_PATH) SetCurrentDirectoryA(resolved);
}
