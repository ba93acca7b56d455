/*
 * Writes log lines and counts violations under one critical section for the process.
 * reportViolation calls reportLine, which calls logLine, and each takes the lock again; that works
 * because the thread that owns a critical section may enter it repeatedly. Without a log path,
 * violations are still counted and written to stderr.
 */
#include "stub_log.h"

#include "win32/handles.h"

#include <windows.h>

namespace {

class LockStorage {
public:
    LockStorage() { InitializeCriticalSection(&section); }
    ~LockStorage() { DeleteCriticalSection(&section); }
    CRITICAL_SECTION section;
};

LockStorage lock;
std::wstring logPath;
int violations = 0;

void writeTo(HANDLE file, const std::string& line)
{
    // Line and newline go out in one write, so that another process appending to the same file
    // does not get between them.
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

StubLock::StubLock() { EnterCriticalSection(&lock.section); }
StubLock::~StubLock() { LeaveCriticalSection(&lock.section); }

void setLogPath(const std::wstring& path)
{
    StubLock held;
    logPath = path;
}

void logLine(const std::string& line)
{
    StubLock held;
    if (logPath.empty()) return;
    // Opened per line so that a crash keeps what was written and processes can share the file.
    FileHandle file(CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.valid()) writeTo(file.get(), line);
}

void reportLine(const std::string& line)
{
    StubLock held;
    logLine(line);
    // A process without a stderr gets a null handle, a failed call INVALID_HANDLE_VALUE.
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) writeTo(error, line);
}

void reportViolation(const std::string& description)
{
    StubLock held;
    ++violations;
    reportLine("violation: " + description);
}

int violationCount()
{
    StubLock held;
    return violations;
}
