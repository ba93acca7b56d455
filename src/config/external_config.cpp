#include "config/external_config.h"

#include "config/app_paths.h"
#include "text/ansi_path.h"
#include "text/code_page.h"
#include "trace/trace.h"
#include "win32/handles.h"

#include <cwchar>
#include <initializer_list>

namespace {

// A few key/value lines; a file past this is no configuration file.
const LONGLONG externalConfigLimit = 16 * 1024 * 1024;

// False when the file does not open, or is one that cannot be held (past the
// limit, or no memory for it): either way the source counts as absent.
bool readWholeFile(const char* path, TextBuffer& out)
{
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        TRACE("config  %s: unreadable (error %lu)", path, GetLastError());
        return false;
    }
    // A folder opens with FILE_FLAG_BACKUP_SEMANTICS only, so reaching here means a file.
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > externalConfigLimit) {
        TRACE("config  %s: too large (%I64d bytes, more than 16 MB), taken as absent", path, size.QuadPart);
        return false;
    }
    int total = static_cast<int>(size.QuadPart);
    if (!out.setLength(total)) {
        out.clear();
        TRACE("config  %s: unreadable (no memory for %d bytes)", path, total);
        return false;
    }
    int done = 0;
    while (done < total) {
        DWORD got = 0;
        if (!ReadFile(file.get(), out.data() + done, total - done, &got, nullptr) || got == 0) break;
        done += static_cast<int>(got);
    }
    out.setLength(done);
    TRACE("config  %s: read %d bytes", path, done);
    return true;
}

// `modulePath` with its last four characters replaced by `extension`, counted in the long
// form of the path when it names a file: an exe whose name the code page cannot hold is known
// by its short name, and its .cfg has a short name of its own. False when the name has no
// narrow form that names it.
bool externalName(const TextBuffer& modulePath, const wchar_t* extension, TextBuffer& name)
{
    WideTextBuffer module;
    narrowToWide(modulePath.c_str(), modulePath.length(), module);
    wchar_t longForm[MAX_PATH];
    DWORD length = GetLongPathNameW(module.c_str(), longForm, MAX_PATH);
    if (length < 4 || length >= MAX_PATH) {
        name = modulePath.left(modulePath.length() - 4);
        name.append(wideToNarrow(extension, static_cast<int>(wcslen(extension))));
        return !name.failed();
    }
    WideTextBuffer wideName;
    wideName.append(longForm, static_cast<int>(length) - 4);
    wideName.append(extension, static_cast<int>(wcslen(extension)));
    return narrowPathExact(wideName.c_str(), wideName.length(), name);
}

}  // namespace

TextBuffer readExternalConfig(const TextBuffer& modulePath)
{
    TextBuffer contents;
    // Without the module's path the names would point into the current directory. No file
    // name holds "?" or "*": such a path is the lossy form of one the code page cannot hold,
    // and as a search pattern it could name another file.
    if (modulePath.empty()) {
        TRACE("config  external file: not looked for, the exe's path is unknown");
        return contents;
    }
    for (int i = 0; i < modulePath.length(); ++i) {
        if (modulePath[i] == '?' || modulePath[i] == '*') {
            TRACE("config  external file: not looked for, the exe's path has no ANSI form");
            return contents;
        }
    }
    for (const wchar_t* extension : {L".cfg", L".config"}) {
        TextBuffer name;
        if (!externalName(modulePath, extension, name)) {
            TRACE("config  external %S file: its name has no ANSI form", extension);
            continue;
        }
        if (!fileExists(name.c_str())) {
            TRACE("config  %s: absent", name.c_str());
            continue;
        }
        if (readWholeFile(name.c_str(), contents)) break;
    }
    return contents;
}
