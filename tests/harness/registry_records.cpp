#include "registry_records.h"

#include <gtest/gtest.h>

#include <algorithm>

RegistryRecords::RegistryRecords(REGSAM view)
    : view_(view), lock_(CreateMutexA(nullptr, FALSE, "nuv-test-hklm-java-records"))
{
    DWORD waited = lock_ ? WaitForSingleObject(lock_, 120000) : WAIT_FAILED;
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ADD_FAILURE() << "registry test lock not acquired";
        if (lock_) CloseHandle(lock_);
        lock_ = nullptr;
    }
}

RegistryRecords::~RegistryRecords()
{
    // Created keys are listed parent first, so deleting backwards empties each one first.
    for (auto key = created_.rbegin(); key != created_.rend(); ++key)
        EXPECT_EQ(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key->c_str(), view_, 0), ERROR_SUCCESS) << *key;
    if (lock_) {
        ReleaseMutex(lock_);
        CloseHandle(lock_);
    }
}

HKEY RegistryRecords::createKey(const std::string& key)
{
    HKEY handle = nullptr;
    for (size_t end = key.find('\\');; end = key.find('\\', end + 1)) {
        std::string path = key.substr(0, end);
        if (handle) RegCloseKey(handle);
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, &handle,
                            &disposition) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot create HKLM\\" << path;
            return nullptr;
        }
        if (disposition == REG_CREATED_NEW_KEY) created_.push_back(path);
        if (end == std::string::npos) break;
    }
    if (std::find(created_.begin(), created_.end(), key) == created_.end()) {
        // Someone else's key: leave it as it is.
        ADD_FAILURE() << "HKLM\\" << key << " existed before the test";
        RegCloseKey(handle);
        return nullptr;
    }
    return handle;
}

void RegistryRecords::setBytes(const std::string& key, const std::string& name, const std::string& data,
                               DWORD type)
{
    HKEY handle = createKey(key);
    if (!handle) return;
    EXPECT_EQ(RegSetValueExA(handle, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS)
        << key << " " << name;
    RegCloseKey(handle);
}

void RegistryRecords::setText(const std::string& key, const std::string& name, const std::string& text)
{
    // The size includes the terminating null, as registry strings are stored with it: "1.8" takes
    // 4 bytes.
    setBytes(key, name, std::string(text.c_str(), text.size() + 1));
}

void RegistryRecords::setRuntime(const std::string& vendorKey, const std::string& version,
                                 const std::string& runtimeLib)
{
    // The version is both a value and a subkey name: with "1.8", RuntimeLib goes into the subkey
    // "1.8" of the vendor key.
    setText(vendorKey, "CurrentVersion", version);
    setText(vendorKey + "\\" + version, "RuntimeLib", runtimeLib);
}

bool registryKeyExists(const std::string& key)
{
    HKEY handle;
    // A key that cannot be opened for reading counts as missing, whatever the error.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}
