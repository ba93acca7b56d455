#include "config/app_paths.h"

#include "text/ansi_path.h"
#include "text/path_text.h"
#include "win32/handles.h"

TextBuffer startFolder;
TextBuffer appFolder;

// Both are read wide and counted in characters: in a double-byte code page a
// path of fewer than 260 characters can take more than 260 bytes.
TextBuffer readModulePath()
{
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path cut off at the buffer's end names no file; treat it as unknown.
    if (length == 0 || length >= MAX_PATH) return TextBuffer();
    return narrowPathOf(path, static_cast<int>(length));
}

TextBuffer readCurrentDirectory()
{
    wchar_t folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH) return TextBuffer();
    return narrowPathOf(folder, static_cast<int>(length));
}

void establishAppPaths(TextBuffer& modulePath)
{
    startFolder = readCurrentDirectory();
    if (!startFolder.empty() && !endsWithSeparator(startFolder, false)) startFolder.append('\\');

    modulePath = readModulePath();
    appFolder = folderOf(modulePath);
}

void endWithSeparator(TextBuffer& folder)
{
    if (!endsWithSeparator(folder, true)) folder.append('\\');
}

bool fileExists(const char* name)
{
    WIN32_FIND_DATAA entry;
    FindHandle search(name, entry);
    return search.valid();
}

TextBuffer resolveAppPath(const TextBuffer& path)
{
    char first = path.length() > 0 ? path[0] : 0;
    if (first == '\\' || first == '/' || (path.length() > 1 && path[1] == ':')) return path;
    TextBuffer underApp = appFolder + path;
    if (fileExists(underApp.c_str())) return underApp;
    TextBuffer underStart = startFolder + path;
    if (fileExists(underStart.c_str())) return underStart;
    return underApp;
}
