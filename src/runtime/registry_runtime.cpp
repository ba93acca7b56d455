#include "runtime/registry_runtime.h"

#include "config/app_paths.h"
#include "win32/handles.h"

#include <cstring>

bool readRegistryText(HKEY key, const char* name, TextBuffer& text)
{
    char buffer[MAX_PATH];
    DWORD size = MAX_PATH;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return false;
    if (size > MAX_PATH) size = MAX_PATH;
    text = TextBuffer(buffer, static_cast<int>(strnlen(buffer, size)));
    return true;
}

TextBuffer queryRegistryRuntime(const TextBuffer& vendorKey, REGSAM view)
{
    TextBuffer version;
    {
        RegistryKey key(HKEY_LOCAL_MACHINE, vendorKey.c_str(), KEY_READ | view);
        if (!key.valid() || !readRegistryText(key.get(), "CurrentVersion", version)) return TextBuffer();
    }
    TextBuffer library;
    RegistryKey versionKey(HKEY_LOCAL_MACHINE, (vendorKey + "\\" + version).c_str(), KEY_READ | view);
    if (!versionKey.valid() || !readRegistryText(versionKey.get(), "RuntimeLib", library)) return TextBuffer();
    return fileExists(library.c_str()) ? library : TextBuffer();
}
