#include "runtime/class_path.h"

#include "config/app_paths.h"
#include "runtime/folder_entry.h"
#include "text/ansi_path.h"
#include "text/ascii.h"
#include "text/code_page.h"
#include "text/path_text.h"
#include "win32/handles.h"

#include <cstdlib>
#include <cstring>

namespace {

bool isArchiveName(const char* name)
{
    const char* extension = std::strrchr(name, '.');
    return extension && std::strlen(extension) == 4 &&
           (sameIgnoringAsciiCase(extension, ".jar", 4) || sameIgnoringAsciiCase(extension, ".zip", 4));
}

struct FolderId {
    DWORD volume, indexHigh, indexLow;
    bool operator==(const FolderId& other) const
    {
        return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
    }
};

// The folder itself, not a link to it: a link is followed when opened.
bool readFolderId(const char* folder, FolderId& id)
{
    FileHandle handle(CreateFileA(folder, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.valid() || !GetFileInformationByHandle(handle.get(), &info)) return false;
    id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    return true;
}

// A folder being scanned and the folders it lies in. Identities are read only
// when a link is met, so a tree without links costs no extra calls.
struct ScanFrame {
    const TextBuffer& folder;
    ScanFrame* parent;
    bool identified = false;
    bool known = false;
    FolderId id = {};

    bool isFolder(const FolderId& target)
    {
        if (!identified) known = readFolderId(folder.c_str(), id);
        identified = true;
        return known && id == target;
    }
};

// Only a junction or symbolic link (a reparse point) can lead to a folder a
// second time. One is entered unless it leads to a folder it lies in (a cycle)
// or to one already entered through a link in this scan (which keeps chains of
// links from multiplying the work).
class LinkGuard {
public:
    LinkGuard() = default;
    LinkGuard(const LinkGuard&) = delete;
    LinkGuard& operator=(const LinkGuard&) = delete;
    ~LinkGuard() { std::free(entered_); }

    bool mayEnter(const TextBuffer& link, ScanFrame& frame)
    {
        FolderId target;
        // Without an identity the length bound still ends the scan.
        if (!readFolderId(link.c_str(), target)) return true;
        for (ScanFrame* enclosing = &frame; enclosing; enclosing = enclosing->parent)
            if (enclosing->isFolder(target)) return false;
        for (int i = 0; i < enteredCount_; ++i)
            if (entered_[i] == target) return false;
        // Unrecorded, the link is still entered: the cycle test above needs no list.
        if (growStorage(entered_, enteredCapacity_, enteredCount_ + 1)) entered_[enteredCount_++] = target;
        return true;
    }

private:
    // Links are few, so a plain list serves.
    FolderId* entered_ = nullptr;
    int enteredCount_ = 0;
    int enteredCapacity_ = 0;
};

// A folder whose search pattern does not fit 260 characters is not entered: the
// find functions could not list it, and since each level adds at least two
// characters the recursion stays below MAX_PATH / 2 levels.
bool fitsSearchPattern(const TextBuffer& folder) { return characterCount(folder) + 3 < MAX_PATH; }

// Listed wide: a name the ANSI code page cannot hold is taken by its short form.
void scanFolder(ScanFrame& frame, TextBuffer& out, LinkGuard& links)
{
    WideTextBuffer pattern;
    TextBuffer narrowPattern = frame.folder + "*.*";
    narrowToWide(narrowPattern.c_str(), narrowPattern.length(), pattern);
    WIN32_FIND_DATAW entry;
    WideFindHandle search(pattern.c_str(), entry);
    if (pattern.failed() || !search.valid()) return;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!isSubFolder(entry)) continue;
            TextBuffer subFolder = frame.folder + narrowEntryName(entry) + "\\";
            if (!fitsSearchPattern(subFolder)) continue;
            if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && !links.mayEnter(subFolder, frame))
                continue;
            ScanFrame inner{subFolder, &frame};
            scanFolder(inner, out, links);
        } else {
            TextBuffer name = narrowEntryName(entry);
            if (!isArchiveName(name.c_str())) continue;
            out.append(';');
            out.append(frame.folder);
            out.append(name);
        }
    } while (search.next(entry));
}

}  // namespace

void collectArchives(const TextBuffer& folder, TextBuffer& out)
{
    TextBuffer start = folder;
    endWithSeparator(start);
    ScanFrame frame{start, nullptr};
    LinkGuard links;
    scanFolder(frame, out, links);
}
