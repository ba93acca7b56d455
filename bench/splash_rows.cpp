// Process start to the splash bitmap on the screen, against a bare popup window that shows
// the same bitmap. The moment is read off the screen, so neither program is changed for it.
#include "bench_rows.h"

namespace {

const int width = 400;
const int height = 300;
const COLORREF colour = RGB(0x2E, 0x8B, 0x57);

// A BITMAPINFOHEADER and its 24-bit pixels, all of one colour.
std::string solidBitmap()
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    int stride = (width * 3 + 3) & ~3;
    std::string pixels(static_cast<size_t>(stride) * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* pixel = &pixels[static_cast<size_t>(y) * stride + x * 3];
            pixel[0] = static_cast<char>(GetBValue(colour));
            pixel[1] = static_cast<char>(GetGValue(colour));
            pixel[2] = static_cast<char>(GetRValue(colour));
        }
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + pixels;
}

bool centreShowsBitmap(HDC screen)
{
    return GetPixel(screen, GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2) == colour;
}

// Milliseconds from process start to the bitmap at the screen's centre, or -1 after 10 s.
double untilPainted(const std::string& program, const std::string& folder)
{
    HDC screen = GetDC(nullptr);
    for (int wait = 0; centreShowsBitmap(screen) && wait < 200; ++wait) Sleep(10);
    long long started = 0;
    PROCESS_INFORMATION process = startChild(quoted(program), folder, started);
    double figure = -1;
    if (process.hProcess) {
        long long deadline = started;
        while (counterMilliseconds(deadline - started) < 10000) {
            if (centreShowsBitmap(screen)) {
                figure = counterMilliseconds(counterNow() - started);
                break;
            }
            deadline = counterNow();
        }
        TerminateProcess(process.hProcess, 0);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    ReleaseDC(nullptr, screen);
    return figure;
}

std::string withBitmap(const std::string& program, const std::string& copy, const std::string& dib)
{
    return CopyFileA(program.c_str(), copy.c_str(), FALSE) && setSplashBitmap(copy, dib) ? copy : std::string();
}

}  // namespace

void splashRows(const BenchSetup& setup)
{
    Row row("process start to splash first paint", "ms");
    row.difference = true;
    std::string dib = solidBitmap();
    std::string folder = setup.work + "splash\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string bare = withBitmap(setup.bin + "bare_splash.exe", folder + "bare_splash.exe", dib);
    std::string launcher = withBitmap(setup.bin + "nuv.exe", folder + "splash-launcher.exe", dib);
    std::string app = folder + "splash.exe";
    std::string stub = setup.bin + "stubjvm\\jvm.dll";
    if (bare.empty() || launcher.empty() ||
        !writeFileBytes(app, packageApplication(readFileBytes(launcher), readFileBytes(setup.jars + "app.jar"),
                                                "mainclass bench.Main\r\njvmdll " + stub, false))) {
        row.figures = false;
        row.note = "no figure: the programs with the bitmap could not be written";
        printRow(row);
        return;
    }
    // The application keeps running until it is ended, like the bare window.
    SetEnvironmentVariableA("STUBJVM_CLASSES", "bench.Main:main,thread=20000");
    if (untilPainted(app, folder) < 0) {
        row.figures = false;
        row.note = "waiting: nuv shows no splash window yet";
        printRow(row);
        return;
    }
    measureAlternately(row, setup.runs, [&] { return untilPainted(bare, folder); },
                       [&] { return untilPainted(app, folder); });
    SetEnvironmentVariableA("STUBJVM_CLASSES", nullptr);
    printRow(row);

    // Profile: the bare window with the launcher's system imports; then without an input
    // method on its thread; then on a thread of its own as the launcher's splash, with and
    // without one.
    const struct { const char* name; const char* program; } profiles[] = {
        {"  profile: bare splash + nuv's imports", "bare_splash_imports.exe"},
        {"  profile: ... without an input method", "bare_splash_no_ime.exe"},
        {"  profile: ... + own thread, lowest priority, input method", "bare_splash_thread.exe"},
        {"  profile: ... + own thread, lowest priority (as nuv)", "bare_splash_thread_no_ime.exe"},
    };
    for (const auto& profile : profiles) {
        Row profileRow(profile.name, "ms");
        profileRow.difference = true;
        std::string variant = withBitmap(setup.bin + profile.program, folder + profile.program, dib);
        measureAlternately(profileRow, setup.runs, [&] { return untilPainted(bare, folder); },
                           [&] { return untilPainted(variant, folder); });
        printRow(profileRow);
    }
}
