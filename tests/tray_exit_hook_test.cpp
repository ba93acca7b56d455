// The VM's exit hook as System.exit reaches it, in this process: the VM and the application's
// threads still run, and go on running until the process has ended. The tray is process-wide
// state, so this program has a VM of its own.
#include "in_process_vm.h"
#include "shell_tray_observer.h"
#include "stub_jvm.h"
#include "test_files.h"
#include "tray_driver.h"
#include "tray_session.h"

#include "tray/tray.h"
#include "tray/tray_icon.h"
#include "tray/tray_thread.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayExitHook, RemovesEveryShownIconAndLaterCallbacksAndIconsReachNothing)
{
    TraySession session("tray_exit_hook");
    ShellTrayObserver& observer = session.observer;
    InProcessVm& vm = session.vm;
    const std::string& log = session.log;
    HWND trayWindow = session.trayWindow;
    ASSERT_TRUE(observer.receivesNotifications());
    ASSERT_TRUE(vm.env());
    ASSERT_TRUE(trayWindow);

    TrayDriver driver(vm, vm.env());
    driver.setCallback(driver.newPlain("nuvtest/RecordingCallback"));
    jobject shown[] = {driver.newTray(1, "first"), driver.newTray(1, "second")};
    for (jobject tray : shown) driver.show(tray);
    UINT firstId = static_cast<UINT>(driver.handle(shown[0]));

    observer.clear();
    removeTrayOnVmExit(7);
    auto calls = observer.notifications();
    ASSERT_EQ(calls.size(), 2u);
    for (const ShellNotification& call : calls) EXPECT_EQ(call.message, static_cast<DWORD>(NIM_DELETE));

    // Until the process is gone, the shell may still send and Java threads may still call.
    size_t linesBefore = readStubJvmLog(log).size();
    PostMessageA(trayWindow, 1124, firstId, 514);
    PostMessageA(trayWindow, WM_COMMAND, 50001, 0);
    DWORD_PTR reply = 0;
    ASSERT_TRUE(SendMessageTimeoutA(trayWindow, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &reply));
    EXPECT_EQ(readStubJvmLog(log).size(), linesBefore) << "a callback started after the exit hook";
    jobject late = driver.newTray(1, "late");
    driver.show(late);
    driver.show(shown[0]);
    EXPECT_EQ(observer.notifications().size(), 2u) << "an icon reached the shell after the exit hook";
    EXPECT_EQ(vm.violations(), 0);
}

}  // namespace
