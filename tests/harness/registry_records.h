#pragma once
#include <windows.h>

#include <string>
#include <vector>

// Keys under HKLM made for one test; the destructor deletes the keys this object
// created and nothing else. While it lives it holds a lock shared by every test
// program in the prefix, so tests that depend on the Java vendor keys do not
// run into each other when CTest runs them in parallel.
class RegistryRecords {
public:
    // In the test program's own registry view, or the one `view` names (KEY_WOW64_32KEY).
    explicit RegistryRecords(REGSAM view = 0);
    ~RegistryRecords();
    RegistryRecords(const RegistryRecords&) = delete;
    RegistryRecords& operator=(const RegistryRecords&) = delete;

    // Stores `data` exactly as given (no NUL added) in a key this object creates.
    void setBytes(const std::string& key, const std::string& name, const std::string& data, DWORD type = REG_SZ);
    // Stores a NUL-terminated string value.
    void setText(const std::string& key, const std::string& name, const std::string& text);
    // CurrentVersion in `vendorKey` naming `version`, whose sub-key holds RuntimeLib.
    void setRuntime(const std::string& vendorKey, const std::string& version, const std::string& runtimeLib);

private:
    HKEY createKey(const std::string& key);

    REGSAM view_;
    HANDLE lock_;
    std::vector<std::string> created_;
};

bool registryKeyExists(const std::string& key);
