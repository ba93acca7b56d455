#include "real_vm.h"

#include "test_files.h"

#include <windows.h>

namespace {

// The x86-64 tests need a VM of their own machine.
#ifdef _WIN64
const std::string variable = "NUV_REAL_JVM64";
#else
const std::string variable = "NUV_REAL_JVM";
#endif

std::string configuredPath()
{
    char value[MAX_PATH * 4];
    DWORD length = GetEnvironmentVariableA(variable.c_str(), value, sizeof value);
    if (length == 0 || length >= sizeof value) return std::string();
    std::string path(value, length);
    // Wine shows the Unix file system as drive Z:.
    if (path[0] == '/') {
        path = "Z:" + path;
        for (char& c : path)
            if (c == '/') c = '\\';
    }
    return path;
}

bool isFile(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string fullPath(const std::string& path)
{
    char full[MAX_PATH * 4];
    DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length && length < sizeof full ? std::string(full, length) : path;
}

}  // namespace

std::string realJvmPath()
{
    std::string path = configuredPath();
    return !path.empty() && isFile(path) ? path : std::string();
}

std::string realVmAbsentReason()
{
    std::string path = configuredPath();
    if (path.empty()) return "real VM absent: " + variable + " names no jvm.dll";
    return "real VM absent: " + variable + " names " + path + ", which is not a file";
}

// fullPath folds the "..", so "C:\t\bin\..\java-apps" becomes "C:\t\java-apps".
std::string javaTestApp(const std::string& name) { return fullPath(binFolder() + "..\\java-apps\\" + name + ".jar"); }

std::string javaTestClasses(const std::string& name) { return fullPath(binFolder() + "..\\java-apps\\" + name) + "\\"; }
