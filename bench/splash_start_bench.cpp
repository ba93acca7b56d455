// Times how soon a launcher shows its splash: from CreateProcess to the splash
// window being visible, and to the first launch step's outcome (a missing
// runtime's error box) with and without a splash bitmap.
#include "bench_support.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int runs = 20;

// An empty ZIP archive: only its end record, whose comment is the configuration.
std::string emptyArchive(const std::string& comment)
{
    std::string record("PK\x05\x06", 4);
    record += std::string(16, '\0');
    record += char(comment.size() & 0xFF);
    record += char(comment.size() >> 8);
    return record + comment;
}

struct Found {
    DWORD processId;
    const char* className;
    HWND window;
};

BOOL CALLBACK visit(HWND window, LPARAM parameter)
{
    auto* found = reinterpret_cast<Found*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char name[32];
    if (processId == found->processId && IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        lstrcmpA(name, found->className) == 0) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND visibleWindow(DWORD processId, const char* className)
{
    Found found{processId, className, nullptr};
    EnumWindows(visit, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

struct Timing {
    double splash = -1;  // ms from CreateProcess; -1: never seen
    double box = -1;
};

Timing launch(const std::string& app)
{
    Timing timing;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    std::string commandLine = "\"" + app + "\"";
    long long start = counterNow();
    if (!CreateProcessA(app.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return timing;
    while (WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT && counterMilliseconds(counterNow() - start) < 20000) {
        if (timing.splash < 0 && visibleWindow(started.dwProcessId, "VODEVUDEZ")) timing.splash = counterMilliseconds(counterNow() - start);
        if (HWND box = visibleWindow(started.dwProcessId, "#32770")) {
            if (timing.box < 0) timing.box = counterMilliseconds(counterNow() - start);
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        Sleep(0);
    }
    WaitForSingleObject(started.hProcess, 5000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return timing;
}

// The median of the runs that saw the window; -1 when none did.
double medianOfSeen(std::vector<double> values)
{
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    std::string folder = ownFolder();
    const std::string comment = "jvmdll missing\\jvm.dll\r\njre_order c\r\nmainclass app.Main\r\n";
    struct Variant { const char* launcher; const char* name; };
    const Variant variants[] = {{"nuv-splash.exe", "with splash"}, {"nuv.exe", "without splash"}};
    for (const Variant& variant : variants) {
        std::string app = folder + "splash-bench-app.exe";
        writeFileBytes(app, readFileBytes(folder + variant.launcher) + emptyArchive(comment));
        std::vector<double> splash, box;
        launch(app);  // the first start also loads what Wine caches
        for (int i = 0; i < runs; ++i) {
            Timing timing = launch(app);
            splash.push_back(timing.splash);
            box.push_back(timing.box);
        }
        DeleteFileA(app.c_str());
        char shown[32] = "none";
        if (medianOfSeen(splash) >= 0) std::snprintf(shown, sizeof shown, "%.1f ms", medianOfSeen(splash));
        std::printf("%-15s start -> splash visible: %-9s start -> runtime-missing box: %.1f ms  (median of %d)\n",
                    variant.name, shown, medianOfSeen(box), runs);
    }
    return 0;
}
