#include "trace/trace.h"

#include "text/text_buffer.h"
#include "win32/handles.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

bool traceOn = false;

namespace {

// Guards everything below. A line is stamped, formatted and written while it is held, so
// lines of different threads never mix and their times rise in the order of the file.
ProcessLock traceLock;
HANDLE traceFile = INVALID_HANDLE_VALUE;
LARGE_INTEGER counterFrequency;
LARGE_INTEGER openedAt;
// Milliseconds from the moment the times count from to the opening.
double openedAfter = 0;

struct NamedThread {
    DWORD id;
    const char* name;
};
NamedThread namedThreads[4];
int namedThreadCount = 0;

void closeTrace()
{
    // Also the last line of a VM that ends the process through the C runtime's exit.
    TRACE("trace  closed at exit");
    ProcessLock::Held held(traceLock);
    if (traceFile != INVALID_HANDLE_VALUE) CloseHandle(traceFile);
    traceFile = INVALID_HANDLE_VALUE;
}

ULONGLONG fileTimeValue(const FILETIME& time)
{
    return static_cast<ULONGLONG>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

// Milliseconds from the process's creation to now; negative when that cannot be told to the
// millisecond: without the precise system time the clock moves in steps of 15 ms.
double millisecondsSinceCreation()
{
    using PreciseTime = void(WINAPI*)(LPFILETIME);
    auto precise = reinterpret_cast<PreciseTime>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
    FILETIME created, exited, kernel, user, now;
    if (!precise || !GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
    precise(&now);
    ULONGLONG from = fileTimeValue(created), to = fileTimeValue(now);
    // Beyond a minute the clock was set meanwhile.
    if (to < from || to - from > 600000000ULL) return -1;
    return static_cast<double>(to - from) / 10000.0;
}

bool appendFormatted(TextBuffer& out, const char* format, va_list arguments)
{
    va_list measuring;
    va_copy(measuring, arguments);
    int needed = _vscprintf(format, measuring);
    va_end(measuring);
    int start = out.length();
    if (needed < 0 || !out.setLength(start + needed) || !out.data()) return false;
    _vsnprintf(out.data() + start, needed + 1, format, arguments);
    return true;
}

bool needsEscape(char c) { return (c >= 0 && c < 0x20 && c != '\t') || c == 0x7F; }

// The line as it is written: control characters as \xNN, then CR LF.
TextBuffer writtenForm(const TextBuffer& line)
{
    TextBuffer out;
    out.reserve(line.length() + 2);
    int copied = 0;
    for (int i = 0; i < line.length(); ++i) {
        if (!needsEscape(line[i])) continue;
        out.append(line.c_str() + copied, i - copied);
        char escape[5];
        _snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(line[i]));
        out.append(escape);
        copied = i + 1;
    }
    out.append(line.c_str() + copied, line.length() - copied);
    out.append("\r\n");
    return out;
}

// Appending is not one step everywhere (Wine finds the end, then writes there), so launches
// sharing the file take turns through a lock on a byte far past any trace's end. One that
// never comes free (a writer stopped in the middle) is waited for a moment only: the launch
// goes on, its line written without the turn.
void writeInTurn(const TextBuffer& written)
{
    OVERLAPPED turn = {};
    turn.Offset = 0xFFFFFFF0;
    turn.OffsetHigh = 0x7FFFFFFF;
    bool held = false;
    for (int attempt = 0; attempt < 200 && !held; ++attempt) {
        held = LockFileEx(traceFile, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &turn) != 0;
        if (!held) Sleep(1);
    }
    DWORD done = 0;
    WriteFile(traceFile, written.c_str(), written.length(), &done, nullptr);
    if (held) UnlockFileEx(traceFile, 0, 1, 0, &turn);
}

const char* threadName(char (&own)[16])
{
    DWORD id = GetCurrentThreadId();
    for (int i = 0; i < namedThreadCount; ++i)
        if (namedThreads[i].id == id) return namedThreads[i].name;
    _snprintf(own, sizeof own, "t%lu", static_cast<unsigned long>(id));
    return own;
}

}  // namespace

void openTrace()
{
    wchar_t probe[1];
    DWORD needed = GetEnvironmentVariableW(L"NUV_TRACE", probe, 1);
    if (needed <= 1) return;
    auto* name = static_cast<wchar_t*>(std::malloc(needed * sizeof(wchar_t)));
    if (!name) return;
    DWORD length = GetEnvironmentVariableW(L"NUV_TRACE", name, needed);
    // Appends only; reading is asked for as the byte-range lock needs it.
    HANDLE file = length > 0 && length < needed
                      ? CreateFileW(name, FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)
                      : INVALID_HANDLE_VALUE;
    std::free(name);
    if (file == INVALID_HANDLE_VALUE) return;

    QueryPerformanceFrequency(&counterFrequency);
    QueryPerformanceCounter(&openedAt);
    double sinceCreation = millisecondsSinceCreation();
    openedAfter = sinceCreation < 0 ? 0 : sinceCreation;
    traceFile = file;
    namedThreads[namedThreadCount++] = {GetCurrentThreadId(), "main"};
    std::atexit(closeTrace);
    traceOn = true;
    TRACE("trace  times in ms since %s, then the thread",
          sinceCreation < 0 ? "the launcher's entry (the process's creation time is not precise here)"
                            : "the process was created");
}

void traceNameThread(const char* name)
{
    ProcessLock::Held held(traceLock);
    if (namedThreadCount < static_cast<int>(sizeof namedThreads / sizeof namedThreads[0]))
        namedThreads[namedThreadCount++] = {GetCurrentThreadId(), name};
}

void traceLine(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    {
        ProcessLock::Held held(traceLock);
        if (traceFile != INVALID_HANDLE_VALUE) {
            LARGE_INTEGER now;
            QueryPerformanceCounter(&now);
            double milliseconds =
                openedAfter + static_cast<double>(now.QuadPart - openedAt.QuadPart) * 1000.0 / counterFrequency.QuadPart;
            char own[16];
            TextBuffer line;
            char prefix[64];
            _snprintf(prefix, sizeof prefix, "%.3f %-6s ", milliseconds, threadName(own));
            line.append(prefix);
            // A line that cannot be held is left out rather than written in part.
            if (appendFormatted(line, format, arguments) && !line.failed()) {
                TextBuffer written = writtenForm(line);
                if (!written.failed()) writeInTurn(written);
            }
        }
    }
    va_end(arguments);
}
