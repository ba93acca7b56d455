// Times how soon a launcher shows its splash: from CreateProcess to the splash
// window being visible, and to the first launch step's outcome (a missing
// runtime's error box) with and without a splash bitmap.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int runs = 20;

double now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::string folderOfThisProgram()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string text = path;
    return text.substr(0, text.rfind('\\') + 1);
}

std::string readFile(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    DWORD size = GetFileSize(file, nullptr), read = 0;
    bytes.resize(size);
    ReadFile(file, &bytes[0], size, &read, nullptr);
    CloseHandle(file);
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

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
    double start = now();
    if (!CreateProcessA(app.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return timing;
    while (WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT && now() - start < 20) {
        if (timing.splash < 0 && visibleWindow(started.dwProcessId, "VODEVUDEZ")) timing.splash = (now() - start) * 1000;
        if (HWND box = visibleWindow(started.dwProcessId, "#32770")) {
            if (timing.box < 0) timing.box = (now() - start) * 1000;
            PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        Sleep(0);
    }
    WaitForSingleObject(started.hProcess, 5000);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return timing;
}

double median(std::vector<double> values)
{
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main()
{
    std::string folder = folderOfThisProgram();
    const std::string comment = "jvmdll missing\\jvm.dll\r\njre_order c\r\nmainclass app.Main\r\n";
    struct Variant { const char* launcher; const char* name; };
    const Variant variants[] = {{"nuv-splash.exe", "with splash"}, {"nuv.exe", "without splash"}};
    for (const Variant& variant : variants) {
        std::string app = folder + "splash-bench-app.exe";
        writeFile(app, readFile(folder + variant.launcher) + emptyArchive(comment));
        std::vector<double> splash, box;
        launch(app);  // the first start also loads what Wine caches
        for (int i = 0; i < runs; ++i) {
            Timing timing = launch(app);
            splash.push_back(timing.splash);
            box.push_back(timing.box);
        }
        DeleteFileA(app.c_str());
        char shown[32] = "none";
        if (median(splash) >= 0) std::snprintf(shown, sizeof shown, "%.1f ms", median(splash));
        std::printf("%-15s start -> splash visible: %-9s start -> runtime-missing box: %.1f ms  (median of %d)\n",
                    variant.name, shown, median(box), runs);
    }
    return 0;
}
