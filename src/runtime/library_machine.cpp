#include "runtime/library_machine.h"

#include "trace/launch_facts.h"
#include "trace/trace.h"
#include "win32/handles.h"
#include "win32/machine.h"
#include "win32/pe_headers.h"

namespace {

FileHandle openLibrary(const char* path)
{
    return FileHandle(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A failed open still shows something is there when it was refused, as a folder's is.
bool somethingIsThere(DWORD openError)
{
    return openError == ERROR_ACCESS_DENIED || openError == ERROR_SHARING_VIOLATION ||
           openError == ERROR_LOCK_VIOLATION;
}

}  // namespace

bool readLibraryMachine(const char* path, WORD& machine)
{
    FileHandle file = openLibrary(path);
    PeHeaders headers;
    if (!file.valid() || !readPeHeaders(file.get(), headers)) return false;
    machine = headers.machine;
    return true;
}

LibraryKind judgeLibrary(const char* path)
{
    FileHandle file = openLibrary(path);
    if (!file.valid() && !somethingIsThere(GetLastError())) {
        TRACE("runtime %c  %s: file absent", tracedSource, path);
        return LibraryKind::Absent;
    }
    PeHeaders headers;
    if (!file.valid() || !readPeHeaders(file.get(), headers)) {
        TRACE("runtime %c  %s: not read as a PE image, loading decides", tracedSource, path);
        return LibraryKind::ForLoading;
    }
    TRACE("runtime %c  %s: built for %s", tracedSource, path, machineName(headers.machine));
    return headers.machine == launcherMachine ? LibraryKind::ForLoading : LibraryKind::ForeignMachine;
}
