#include "runtime/registry_runtime.h"

#include "config/app_paths.h"
#include "win32/handles.h"

#include <cstring>

namespace {

// Queries one value into the shared buffer and takes it as text: up to its first
// NUL, or all the bytes returned when it holds none (a full buffer has no NUL).
bool readText(const RegistryKey& key, const char* name, char (&buffer)[MAX_PATH], TextBuffer& text)
{
    DWORD size = MAX_PATH;
    if (RegQueryValueExA(key.get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return false;
    if (size > MAX_PATH) size = MAX_PATH;
    text = TextBuffer(buffer, static_cast<int>(strnlen(buffer, size)));
    return true;
}

}  // namespace

TextBuffer queryRegistryRuntime(const TextBuffer& vendorKey)
{
    char buffer[MAX_PATH];
    TextBuffer version;
    {
        RegistryKey key(HKEY_LOCAL_MACHINE, vendorKey.c_str(), KEY_READ);
        if (!key.valid() || !readText(key, "CurrentVersion", buffer, version)) return TextBuffer();
    }
    TextBuffer library;
    RegistryKey versionKey(HKEY_LOCAL_MACHINE, (vendorKey + "\\" + version).c_str(), KEY_READ);
    if (!versionKey.valid() || !readText(versionKey, "RuntimeLib", buffer, library)) return TextBuffer();
    return fileExists(library.c_str()) ? library : TextBuffer();
}
