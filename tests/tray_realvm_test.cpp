// End to end on a real Java VM: Java code shows tray icons and a menu through the launcher's
// natives; this process plays the shell's tray and the user.
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "shell_tray_observer.h"
#include "test_files.h"
#include "tray_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

namespace {

bool waitForOutput(const std::string& path, const std::string& line, DWORD milliseconds)
{
    for (DWORD waited = 0; waited < milliseconds; waited += 50, Sleep(50))
        for (const std::string& printed : readLines(path))
            if (printed == line) return true;
    return false;
}

HWND waitForMenuWindow()
{
    for (int i = 0; i < 500; ++i, Sleep(20))
        for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, "#32768", nullptr));)
            if (IsWindowVisible(window)) return window;
    return nullptr;
}

void chooseFirstItem(DWORD thread)
{
    for (WPARAM key : {VK_DOWN, VK_RETURN}) {
        PostThreadMessageA(thread, WM_KEYDOWN, key, 0);
        PostThreadMessageA(thread, WM_KEYUP, key, 0xC0000000);
    }
}

TEST(TrayRealVm, IconsAMenuAndCallbacksWorkFromJava)
{
    NUV_REQUIRE_REAL_VM();
    ShellTrayObserver observer;
    ASSERT_TRUE(observer.receivesNotifications());
    std::string folder = scratchFolder("tray_realvm");
    writeLauncherFileWithJar(folder + "app.exe", "jvmdll " + realJvmPath() + "\r\nmainclass tray.Main\r\n",
                             javaTestApp("trayapp"));
    ProcessOptions options;
    options.removeEnvironment = machineLaunchVariables;
    options.outputPath = folder + "output.txt";
    options.workingDirectory = folder;
    options.timeoutMilliseconds = 60000;
    auto run = std::async(std::launch::async, [&] { return runProcess(folder + "app.exe", options); });

    ASSERT_TRUE(waitForOutput(options.outputPath, "ready", 30000)) << readFile(options.outputPath);
    auto calls = observer.notifications();
    ASSERT_GE(calls.size(), 4u);
    // plain: add; balloon: add, modify, delete.
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(calls[0].id, 1u);
    EXPECT_EQ(calls[0].tip, L"Real tip");
    EXPECT_TRUE(calls[0].hasIcon);
    EXPECT_EQ(calls[1].id, 2u);
    EXPECT_EQ(calls[1].info, L"Real balloon");
    EXPECT_EQ(calls[1].infoTitle, L"Real title");
    EXPECT_EQ(calls[1].infoFlags, 1u);
    EXPECT_EQ(calls[2].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(calls[2].tip, L"Changed tip");
    EXPECT_EQ(calls[2].info, L"Real balloon");
    EXPECT_EQ(calls[2].infoFlags, 0xFFFFFFFFu);
    EXPECT_EQ(calls[3].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(calls[3].id, 2u);
    HWND trayWindow = calls[0].window;
    DWORD owner = 0;
    GetWindowThreadProcessId(trayWindow, &owner);
    ASSERT_EQ(trayWindow, findTrayWindow(owner)) << "the icons name the launcher's tray window";

    // The shell starts anew: the shown icon comes back without its balloon, the hidden one does not.
    auto addedAgain = [&](UINT id) {
        auto seen = observer.forIcon(trayWindow, id);
        return std::count_if(seen.begin(), seen.end(), [](const ShellNotification& call) {
            return call.message == static_cast<DWORD>(NIM_ADD) && call.flags == (NIF_MESSAGE | NIF_ICON | NIF_TIP);
        });
    };
    observer.announceRestart();
    for (int i = 0; i < 500 && addedAgain(1) == 0; ++i) Sleep(20);
    ASSERT_EQ(addedAgain(1), 1);
    EXPECT_EQ(observer.forIcon(trayWindow, 1).back().tip, L"Real tip");

    // A mouse move, then a right click whose callback pops the menu up on the tray thread;
    // the user picks "Open" with the keyboard.
    PostMessageA(trayWindow, 1124, 1, 512);
    ASSERT_TRUE(waitForOutput(options.outputPath, "click plain 512", 10000)) << readFile(options.outputPath);
    PostMessageA(trayWindow, 1124, 2, 514);  // the hidden icon: no object
    ASSERT_TRUE(waitForOutput(options.outputPath, "click null 514", 10000)) << readFile(options.outputPath);
    DWORD trayThread = GetWindowThreadProcessId(trayWindow, nullptr);
    PostMessageA(trayWindow, 1124, 1, 517);
    HWND shown = waitForMenuWindow();
    ASSERT_TRUE(shown) << "no menu window";
    EXPECT_EQ(GetWindowThreadProcessId(shown, nullptr), trayThread);
    // The pointer passes over the icon while the menu is open: a callback inside the one
    // that popped the menu up, on the same attachment.
    PostMessageA(trayWindow, 1124, 1, 512);
    auto moves = [&] {
        auto lines = readLines(options.outputPath);
        return std::count(lines.begin(), lines.end(), std::string("click plain 512"));
    };
    for (int i = 0; i < 500 && moves() < 2; ++i) Sleep(20);
    ASSERT_EQ(moves(), 2) << readFile(options.outputPath);
    chooseFirstItem(trayThread);
    // Popped up from main, the menu is shown by the tray thread too.
    ASSERT_TRUE(waitForOutput(options.outputPath, "popup from main returned", 10000)) << readFile(options.outputPath);
    shown = waitForMenuWindow();
    ASSERT_TRUE(shown) << "no menu window";
    EXPECT_EQ(GetWindowThreadProcessId(shown, nullptr), trayThread);
    chooseFirstItem(trayThread);
    ProcessResult result = run.get();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0u);

    std::vector<std::string> expected = {"submenu kept true", "ready", "click plain 512", "click null 514",
                                         "click plain 517", "click plain 512", "popup returned", "menu 7",
                                         "popup from main returned", "menu 7", "done"};
    std::vector<std::string> printed = readLines(options.outputPath);
    // What Java holds in h: the icons' ids and the menus' numbers, never an address.
    auto handles = std::find_if(printed.begin(), printed.end(),
                                [](const std::string& line) { return line.rfind("handles ", 0) == 0; });
    ASSERT_NE(handles, printed.end()) << readFile(options.outputPath);
    unsigned icon1 = 0, icon2 = 0, menu = 0, submenu = 0;
    ASSERT_EQ(std::sscanf(handles->c_str(), "handles %u %u %u %u", &icon1, &icon2, &menu, &submenu), 4) << *handles;
    EXPECT_EQ(icon1, 1u);
    EXPECT_EQ(icon2, 2u);
    EXPECT_GT(menu, 0u);
    EXPECT_GT(submenu, menu);
    EXPECT_LT(submenu, 64u) << "a menu's h is its number among the menus made so far";
    size_t next = 0;
    for (const std::string& line : printed)
        if (next < expected.size() && line == expected[next]) ++next;
    EXPECT_EQ(next, expected.size()) << readFile(options.outputPath);

    EXPECT_EQ(addedAgain(1), 1);
    EXPECT_EQ(addedAgain(2), 0);
    // The icon left shown left the tray with the launcher.
    auto all = observer.forIcon(trayWindow, 1);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().message, static_cast<DWORD>(NIM_DELETE));
}

}  // namespace
