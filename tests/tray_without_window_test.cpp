// The tray natives when there is no tray window: before startTray, and after its thread ended.
#include "in_process_vm.h"
#include "shell_tray_observer.h"
#include "test_files.h"
#include "tray_driver.h"

#include "tray/tray.h"
#include "tray/tray_icon.h"
#include "tray/tray_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

// Popup must come back at once: without an owner no menu can show or send a command.
void expectPopupReturnsAtOnce(const InProcessVm& vm)
{
    auto popup = std::async(std::launch::async, [&] {
        JNIEnv* env = nullptr;
        vm.vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
        TrayDriver driver(vm, env);
        jobject menu = driver.newMenu();
        driver.append(menu, "item", 1);
        driver.popup(menu);
        driver.finalizeMenu(menu);
        driver.release(menu);
        vm.vm()->DetachCurrentThread();
    });
    ASSERT_EQ(popup.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "Popup showed a menu";
}

HWND recordedWindow(const TrayDriver& driver, jobject tray)
{
    return driver.iconRecord(tray)->data.hWnd;
}

TEST(TrayWithoutWindow, IconsHaveNoWindowAndPopupShowsNothing)
{
    ShellTrayObserver observer;
    InProcessVm vm(scratchFolder("tray_without_window") + "stub.log");
    ASSERT_TRUE(vm.env());
    TrayDriver driver(vm, vm.env());

    jobject before = driver.newTray(1, "before");
    EXPECT_EQ(recordedWindow(driver, before), nullptr);
    expectPopupReturnsAtOnce(vm);

    startTray();
    HWND window = trayWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(findTrayWindow(), window);
    jobject during = driver.newTray(1, "during");
    EXPECT_EQ(recordedWindow(driver, during), window);

    // The window goes, and its thread ends: the natives see no tray window from then on.
    PostMessageA(window, WM_CLOSE, 0, 0);
    for (int i = 0; i < 500 && trayWindow(); ++i) Sleep(20);
    ASSERT_EQ(trayWindow(), nullptr);
    jobject after = driver.newTray(1, "after");
    EXPECT_EQ(recordedWindow(driver, after), nullptr);
    expectPopupReturnsAtOnce(vm);
    EXPECT_EQ(vm.violations(), 0);
    for (jobject tray : {before, during, after}) {
        driver.finalizeTray(tray);
        driver.release(tray);
    }
}

}  // namespace
