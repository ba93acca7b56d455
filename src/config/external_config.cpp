#include "config/external_config.h"

#include "config/app_paths.h"
#include "win32/handles.h"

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
    if (!file.valid()) return false;
    // A folder opens with FILE_FLAG_BACKUP_SEMANTICS only, so reaching here means a file.
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > externalConfigLimit) return false;
    int total = static_cast<int>(size.QuadPart);
    if (!out.setLength(total)) {
        out.clear();
        return false;
    }
    int done = 0;
    while (done < total) {
        DWORD got = 0;
        if (!ReadFile(file.get(), out.data() + done, total - done, &got, nullptr) || got == 0) break;
        done += static_cast<int>(got);
    }
    out.setLength(done);
    return true;
}

}  // namespace

TextBuffer readExternalConfig(const TextBuffer& modulePath)
{
    TextBuffer contents;
    // Without the module's path the names would point into the current directory.
    if (modulePath.empty()) return contents;
    TextBuffer stem = modulePath.left(modulePath.length() - 4);
    for (const char* extension : {".cfg", ".config"}) {
        TextBuffer name = stem + extension;
        if (!fileExists(name.c_str())) continue;
        if (readWholeFile(name.c_str(), contents)) break;
    }
    return contents;
}
