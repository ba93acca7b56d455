/*
 * Finds which class path entry holds a class, trying the entries in their given order and stopping
 * at the first match. A folder is probed on disk at each lookup, while any other existing path is
 * read as an archive once and answered from the cached set of names. The pointer returned refers
 * to the object's own entry list, so it is valid only while the ClassPath lives.
 */
#include "class_path.h"

#include "stub_log.h"
#include "text_codec.h"
#include "win32/handles.h"
#include "zip_directory.h"

#include <windows.h>

namespace {

std::wstring widePath(const std::string& utf8)
{
    std::u16string units = fromUtf8(utf8);
    return std::wstring(units.begin(), units.end());
}

// False when the file cannot be opened or mapped, or is not an archive.
bool readArchive(const std::string& path, std::set<std::string>& names)
{
    FileHandle file(CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // A file of zero length cannot be mapped, and sizes above 2 GiB minus 1 are turned away before
    // mapping.
    if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart == 0 || size.QuadPart > 0x7FFFFFFF)
        return false;
    FileHandle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid()) return false;
    MappedView view(mapping.get(), FILE_MAP_READ);
    return view.bytes() && readZipEntryNames(view.bytes(), static_cast<size_t>(size.QuadPart), names);
}

// An empty entry (";;", or a leading or trailing ";") is the current directory, as a real VM
// takes it; it is written ".".
std::vector<std::string> classPathEntries(const std::string& text)
{
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(';', start);
        // "a;;b" gives "a", "." and "b"; "a;" gives "a" and "."; an empty text gives a single ".".
        std::string entry = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        entries.push_back(entry.empty() ? "." : entry);
        if (end == std::string::npos) return entries;
        start = end + 1;
    }
}

}  // namespace

ClassPath::ClassPath(const std::string& text) : entries_(classPathEntries(text)) {}

const std::string* ClassPath::entryHolding(const std::string& internalName)
{
    const std::string fileName = internalName + ".class";
    for (const std::string& entry : entries_) {
        DWORD attributes = GetFileAttributesW(widePath(entry).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) continue;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (archiveHolds(entry, fileName)) return &entry;
            continue;
        }
        std::string path = entry;
        // back() is defined because empty entries were replaced by ".". With entry "lib" and class
        // app/Main the path becomes lib\app\Main.class.
        if (path.back() != '\\' && path.back() != '/') path += '\\';
        for (char c : fileName) path += c == '/' ? '\\' : c;
        DWORD found = GetFileAttributesW(widePath(path).c_str());
        if (found != INVALID_FILE_ATTRIBUTES && !(found & FILE_ATTRIBUTE_DIRECTORY)) return &entry;
    }
    return nullptr;
}

bool ClassPath::archiveHolds(const std::string& entry, const std::string& fileName)
{
    auto known = archives_.find(entry);
    if (known == archives_.end()) {
        // The empty set is stored before reading, so a failed archive is remembered too: it is
        // logged once and not opened again.
        known = archives_.emplace(entry, std::set<std::string>()).first;
        if (!readArchive(entry, known->second)) logLine("classpath unreadable " + logText(fromUtf8(entry)));
    }
    // ZIP entry names use "/" like internal class names, so the name is compared unchanged and
    // case matters.
    return known->second.count(fileName) != 0;
}
