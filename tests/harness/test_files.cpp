#include "test_files.h"

#include "code_page_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Wide, so names that the ANSI code page cannot hold go too.
void removeTree(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = entry.cFileName;
            // In a do-while loop, continue still evaluates the condition, so the search moves on
            // to the next entry.
            if (name == L"." || name == L"..") continue;
            std::wstring path = folder + name;
            bool isLink = entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !isLink) {
                removeTree(path + L"\\");
            } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // A directory link is removed itself and never entered, so the files it points to
                // survive.
                RemoveDirectoryW(path.c_str());
            } else {
                // DeleteFileW refuses read-only files, so the attribute is cleared first.
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(search, &entry));
        // An open search handle would keep the folder in use and block its removal below.
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::string binFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string module(path, length);
    return module.substr(0, module.rfind('\\') + 1);
}

std::string builtLauncherName()
{
#ifdef _WIN64
    return "nuv64.exe";
#else
    return "nuv.exe";
#endif
}

std::string builtConsoleLauncherName()
{
#ifdef _WIN64
    return "nuvc64.exe";
#else
    return "nuvc.exe";
#endif
}

std::string builtLauncherPath() { return binFolder() + builtLauncherName(); }

std::string scratchFolder(const std::string& name)
{
    std::string folder = binFolder() + "scratch\\" + name + "\\";
    removeTree(widen(folder));
    makeFolders(folder);
    return folder;
}

void makeFolders(const std::string& path)
{
    // Starting at 3 skips the drive root: "C:\a\b\" tries "C:\a", "C:\a\b" and then the whole
    // string. Folders that already exist just make the call fail, which is ignored.
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(readFile(path));
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void copyFileTo(const std::string& from, const std::string& to)
{
    ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE)) << from << " -> " << to;
}

void writeSparseFile(const std::string& path, const std::string& head, long long size)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD done = 0;
    // The result is not checked: where sparse files are unsupported, the file still gets its full
    // size.
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &done, nullptr);
    WriteFile(file, head.data(), static_cast<DWORD>(head.size()), &done, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = size;
    // Moving the end extends the file past `head`, or cuts `head` short when `size` is smaller.
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file)) << path;
    CloseHandle(file);
}

std::string unixPath(const std::string& windowsPath)
{
    using ToUnix = char*(CDECL*)(LPCWSTR);
    auto toUnix = reinterpret_cast<ToUnix>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    // Only Wine exports this function; elsewhere the empty result makes takeScreenshot() give up.
    if (!toUnix) return std::string();
    std::wstring wide(windowsPath.begin(), windowsPath.end());
    char* converted = toUnix(wide.c_str());
    if (!converted) return std::string();
    std::string path = converted;
    // Wine allocates the result on the process heap and leaves freeing it to the caller, hence the
    // copy first.
    HeapFree(GetProcessHeap(), 0, converted);
    return path;
}
