#include "splash_watch.h"

#include "splash/splash.h"
#include "test_files.h"
#include "win32/handles.h"

#include <cstdio>

namespace {

struct Search {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK visitWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<Search*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char name[32];
    if (processId == search->processId && IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) &&
        lstrcmpA(name, "VODEVUDEZ") == 0) {
        search->found = window;
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

// Binary PPM: "P6", width, height, maximum 255, then the pixels.
Screenshot readPpm(const std::string& bytes)
{
    Screenshot shot;
    int width = 0, height = 0, maximum = 0, headerLength = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &headerLength) != 3 || maximum != 255)
        return shot;
    // One whitespace byte separates header and pixels: for "P6 2 1 255" headerLength is 10, so the
    // pixels start at 11 and need 2 * 1 * 3 = 6 bytes.
    size_t start = headerLength + 1;
    size_t size = size_t(width) * height * 3;
    if (bytes.size() < start + size) return shot;
    shot.width = width;
    shot.height = height;
    shot.rgb = bytes.substr(start, size);
    return shot;
}

// The visible top-level window of class "VODEVUDEZ" of a process, or null.
HWND findSplashWindow(DWORD processId)
{
    Search search{processId, nullptr};
    EnumWindows(visitWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

bool waitUntilActiveSplashClosed()
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(1))
        if (!activeSplashWindow()) return true;
    return false;
}

void SplashWatcher::poll(DWORD processId)
{
    // Once gone, the sighting is final: a splash that appears again is not recorded.
    if (sighting_.gone()) return;
    HWND window = findSplashWindow(processId);
    if (!window) {
        if (sighting_.seen()) sighting_.goneAt = GetTickCount();
        return;
    }
    if (sighting_.seen()) return;
    sighting_.firstSeen = GetTickCount();
    sighting_.window = window;
    GetWindowRect(window, &sighting_.rect);
    sighting_.style = GetWindowLongA(window, GWL_STYLE);
    sighting_.exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    wchar_t title[128] = L"";
    GetWindowTextW(window, title, 128);
    sighting_.title = title;
}

COLORREF Screenshot::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height) return RGB(0, 0, 0);
    // In a picture 10 pixels wide, x = 3 and y = 2 give (2 * 10 + 3) * 3 = 69.
    size_t at = (size_t(y) * width + x) * 3;
    return RGB(static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
               static_cast<unsigned char>(rgb[at + 2]));
}

Screenshot takeScreenshot(const std::string& folder)
{
    std::string file = folder + "screen.ppm";
    DeleteFileA(file.c_str());
    std::string target = unixPath(file);
    if (target.empty()) return Screenshot();
    // Quoted: the build folder may have spaces in its path.
    std::string commandLine = "/usr/bin/import -window root -depth 8 \"ppm:" + target + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    if (!CreateProcessA("Z:\\usr\\bin\\import", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
        return Screenshot();
    FileHandle process(started.hProcess);
    FileHandle thread(started.hThread);
    WaitForSingleObject(process.get(), 20000);
    return readPpm(readFile(file));
}
