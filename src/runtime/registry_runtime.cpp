#include "runtime/registry_runtime.h"

#include "config/app_paths.h"
#include "trace/launch_facts.h"
#include "trace/trace.h"
#include "win32/handles.h"

#include <cstring>

bool readRegistryText(HKEY key, const char* name, TextBuffer& text)
{
    char buffer[MAX_PATH];
    DWORD size = MAX_PATH;
    LONG status = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    if (status != ERROR_SUCCESS) {
        TRACE("runtime %c    value %s: %s", tracedSource, name,
              status == ERROR_MORE_DATA ? "too long" : status == ERROR_FILE_NOT_FOUND ? "missing" : "unreadable");
        return false;
    }
    if (size > MAX_PATH) size = MAX_PATH;
    text = TextBuffer(buffer, static_cast<int>(strnlen(buffer, size)));
    TRACE("runtime %c    value %s = %s", tracedSource, name, text.c_str());
    return true;
}

TextBuffer queryRegistryRuntime(const TextBuffer& vendorKey, REGSAM view)
{
    TextBuffer version;
    {
        RegistryKey key(HKEY_LOCAL_MACHINE, vendorKey.c_str(), KEY_READ | view);
        TRACE("runtime %c  HKLM\\%s: %s", tracedSource, vendorKey.c_str(), key.valid() ? "key open" : "key absent");
        if (!key.valid() || !readRegistryText(key.get(), "CurrentVersion", version)) return TextBuffer();
    }
    TextBuffer library;
    RegistryKey versionKey(HKEY_LOCAL_MACHINE, (vendorKey + "\\" + version).c_str(), KEY_READ | view);
    TRACE("runtime %c  HKLM\\%s\\%s: %s", tracedSource, vendorKey.c_str(), version.c_str(),
          versionKey.valid() ? "key open" : "key absent");
    if (!versionKey.valid() || !readRegistryText(versionKey.get(), "RuntimeLib", library)) return TextBuffer();
    return library;
}
