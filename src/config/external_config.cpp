#include "config/external_config.h"

#include "text/ansi_path.h"
#include "text/code_page.h"
#include "trace/trace.h"
#include "win32/handles.h"

#include <cwchar>
#include <initializer_list>

namespace {

// A few key/value lines; a file past this is no configuration file.
const LONGLONG externalConfigLimit = 16 * 1024 * 1024;

// False when the file is absent or does not open, or is one that cannot be held (past the
// limit, or no memory for it): either way the source counts as absent.
bool readWholeFile(const char* path, TextBuffer& out)
{
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) TRACE("config  %s: absent", path);
        else TRACE("config  %s: unreadable (error %lu)", path, error);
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

// The module's path without its extension, with the long form of its file name when it names a
// file: an exe whose name the code page cannot hold is known by its short name, and its .cfg
// has a short name of its own. Its folder names the same folder in either form. A name without
// a '~' is its own long form: every short name made for a longer or lossy name carries one.
void externalStem(const TextBuffer& modulePath, WideTextBuffer& stem)
{
    narrowToWide(modulePath.c_str(), modulePath.length(), stem);
    int nameStart = stem.length();
    const wchar_t* text = stem.c_str();
    while (nameStart > 0 && text[nameStart - 1] != L'\\' && text[nameStart - 1] != L'/') --nameStart;
    WIN32_FIND_DATAW entry;
    if (wcschr(text + nameStart, L'~')) {
        WideFindHandle search(text, entry);
        if (search.valid()) {
            stem.setLength(nameStart);
            stem.append(entry.cFileName, static_cast<int>(wcslen(entry.cFileName)));
        }
    }
    stem.setLength(stem.length() - 4);
}

// The stem with `extension`; false when the name has no narrow form that names it.
bool externalName(const WideTextBuffer& stem, const wchar_t* extension, TextBuffer& name)
{
    WideTextBuffer wideName;
    wideName.append(stem.c_str(), stem.length());
    wideName.append(extension, static_cast<int>(wcslen(extension)));
    return !wideName.failed() && narrowPathExact(wideName.c_str(), wideName.length(), name);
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
    WideTextBuffer stem;
    externalStem(modulePath, stem);
    for (const wchar_t* extension : {L".cfg", L".config"}) {
        TextBuffer name;
        if (!externalName(stem, extension, name)) {
            TRACE("config  external %S file: its name has no ANSI form", extension);
            continue;
        }
        if (readWholeFile(name.c_str(), contents)) break;
    }
    return contents;
}
