/*
 * Gathers pairs of a name and a number as lines of text in one string and writes them out in one
 * go when main ends. The environment variable both switches the gathering on and names the file.
 * Moments are raw performance counter ticks, so a reader needs the counter's frequency to turn
 * them into time.
 */
#include "stamps.h"

#include "stub_jvm.h"
#include "win32/handles.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

namespace {

std::string stamped;

bool wanted() { return GetEnvironmentVariableA(STUBJVM_STAMPS_VARIABLE, nullptr, 0) != 0; }

void addLine(const char* name, long long value)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s %lld\n", name, value);
    stamped += line;
}

// Through GetProcAddress: the stand-in imports nothing more than without stamps.
long long peakWorkingSet()
{
    using GetMemoryInfo = BOOL(WINAPI*)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
    auto get = reinterpret_cast<GetMemoryInfo>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "K32GetProcessMemoryInfo")));
    PROCESS_MEMORY_COUNTERS counters = {};
    // Windows wants the structure's size filled in before the call.
    counters.cb = sizeof counters;
    if (!get || !get(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long long>(counters.PeakWorkingSetSize);
}

}  // namespace

void stampMoment(const char* name)
{
    LARGE_INTEGER now;
    // Read before the environment is looked at, so that the lookup does not delay the moment.
    QueryPerformanceCounter(&now);
    if (wanted()) addLine(name, now.QuadPart);
}

void stampMainEnd()
{
    stampMoment("main-end");
    if (!wanted()) return;
    addLine("peak-working-set", peakWorkingSet());
    char path[MAX_PATH];
    if (!GetEnvironmentVariableA(STUBJVM_STAMPS_VARIABLE, path, sizeof path)) return;
    // CREATE_ALWAYS replaces the file of an earlier run.
    FileHandle file(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (file.valid()) WriteFile(file.get(), stamped.data(), static_cast<DWORD>(stamped.size()), &written, nullptr);
    stamped.clear();
}
