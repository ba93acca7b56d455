#include "config/app_paths.h"

#include "win32/handles.h"

TextBuffer startFolder;
TextBuffer appFolder;

TextBuffer readModulePath()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path cut off at the buffer's end names no file; treat it as unknown.
    if (length == 0 || length >= MAX_PATH) return TextBuffer();
    return TextBuffer(path, static_cast<int>(length));
}

void establishAppPaths(TextBuffer& modulePath)
{
    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    startFolder.clear();
    if (length > 0 && length < MAX_PATH) {
        startFolder.append(folder, static_cast<int>(length));
        if (startFolder.last() != '\\') startFolder.append('\\');
    }

    modulePath = readModulePath();
    appFolder = modulePath.left(modulePath.findLast('\\') + 1);
}

void endWithSeparator(TextBuffer& folder)
{
    if (folder.last() != '\\' && folder.last() != '/') folder.append('\\');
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
