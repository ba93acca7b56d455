#pragma once
#include <windows.h>

#include <type_traits>

// One small owner per kind of Win32 resource, so every path releases it.

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { if (valid()) CloseHandle(handle_); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

class FindHandle {
public:
    FindHandle(const char* pattern, WIN32_FIND_DATAA& entry) : handle_(FindFirstFileA(pattern, &entry)) {}
    ~FindHandle() { if (valid()) FindClose(handle_); }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool next(WIN32_FIND_DATAA& entry) { return FindNextFileA(handle_, &entry) != 0; }

private:
    HANDLE handle_;
};

// For names that the ANSI code page cannot hold.
class WideFindHandle {
public:
    WideFindHandle(const wchar_t* pattern, WIN32_FIND_DATAW& entry) : handle_(FindFirstFileW(pattern, &entry)) {}
    ~WideFindHandle() { if (valid()) FindClose(handle_); }
    WideFindHandle(const WideFindHandle&) = delete;
    WideFindHandle& operator=(const WideFindHandle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    bool next(WIN32_FIND_DATAW& entry) { return FindNextFileW(handle_, &entry) != 0; }

private:
    HANDLE handle_;
};

class RegistryKey {
public:
    RegistryKey(HKEY root, const char* path, REGSAM access)
    {
        if (RegOpenKeyExA(root, path, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() { if (key_) RegCloseKey(key_); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    bool valid() const { return key_ != nullptr; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

class MappedView {
public:
    // `offset` must be a multiple of the allocation granularity; size 0 maps to the end.
    MappedView(HANDLE mapping, DWORD access, ULONGLONG offset = 0, SIZE_T size = 0)
        : view_(MapViewOfFile(mapping, access, static_cast<DWORD>(offset >> 32), static_cast<DWORD>(offset), size))
    {
    }
    ~MappedView() { if (view_) UnmapViewOfFile(view_); }
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    const unsigned char* bytes() const { return static_cast<const unsigned char*>(view_); }

private:
    void* view_;
};

class Library {
public:
    Library() = default;
    ~Library() { reset(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // `path` is full: the library's own imports are then looked for in its folder first.
    bool load(const char* path)
    {
        reset();
        module_ = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
        return module_ != nullptr;
    }
    void reset() { if (module_) FreeLibrary(module_); module_ = nullptr; }
    // Left to the process's end: a thread may still run its code.
    void leaveLoaded() { module_ = nullptr; }
    FARPROC symbol(const char* name) const { return module_ ? GetProcAddress(module_, name) : nullptr; }

private:
    HMODULE module_ = nullptr;
};

// A module mapped for its resources only; its code never runs.
class ResourceModule {
public:
    explicit ResourceModule(const char* path) : module_(LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~ResourceModule() { if (module_) FreeLibrary(module_); }
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

// A manual-reset, unnamed, non-inheritable event, created not signalled.
class EventHandle {
public:
    EventHandle() : event_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~EventHandle() { if (event_) CloseHandle(event_); }
    EventHandle(const EventHandle&) = delete;
    EventHandle& operator=(const EventHandle&) = delete;
    HANDLE get() const { return event_; }
    // A second handle of the same event for another owner to close; null on failure.
    HANDLE duplicate() const
    {
        HANDLE copy = nullptr;
        if (event_) DuplicateHandle(GetCurrentProcess(), event_, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
        return copy;
    }

private:
    HANDLE event_;
};

// A process-wide lock. Never deleted: threads the process does not wait for
// may still take it while static objects are destroyed at exit.
class ProcessLock {
public:
    ProcessLock();
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    class Held {
    public:
        // Out of line: taken in many places.
        explicit Held(ProcessLock& lock);
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        ProcessLock& lock_;
    };

private:
    CRITICAL_SECTION section_;
};
static_assert(std::is_trivially_destructible<ProcessLock>::value, "no exit handler may delete a ProcessLock");
