// The end of the VM as the launcher goes through it: DestroyJavaVM, the library freed, then
// shutdownTray. The tray is process-wide state, so this program has a VM of its own.
#include "in_process_vm.h"
#include "shell_tray_observer.h"
#include "stub_jvm.h"
#include "test_files.h"
#include "tray_driver.h"
#include "tray_session.h"

#include "tray/tray.h"
#include "tray/tray_callbacks.h"
#include "tray/tray_icon.h"
#include "tray/tray_thread.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayTeardown, AfterTheVmIsGoneNotificationsReachNothingAndShutdownRemovesEveryShownIconOnce)
{
    TraySession session("tray_teardown");
    ShellTrayObserver& observer = session.observer;
    InProcessVm& vm = session.vm;
    const std::string& log = session.log;
    HWND trayWindow = session.trayWindow;
    ASSERT_TRUE(observer.receivesNotifications());
    ASSERT_TRUE(vm.env());
    ASSERT_TRUE(trayWindow);

    TrayDriver driver(vm, vm.env());
    jobject callback = driver.newPlain("nuvtest/RecordingCallback");
    driver.setCallback(callback);
    jobject icons[] = {driver.newTray(1, "first"), driver.newTray(1, "hidden"), driver.newTray(1, "third")};
    UINT ids[3];
    for (int i = 0; i < 3; ++i) ids[i] = static_cast<UINT>(driver.handle(icons[i]));
    driver.show(icons[0]);
    driver.show(icons[2]);
    PostMessageA(trayWindow, 1124, ids[0], 512);
    ASSERT_TRUE(waitForLogLine(log, "OnMouseClick "));
    EXPECT_EQ(vm.violations(), 0);

    // The application left its icons and its callback set; the launcher hands the callbacks
    // over to one daemon attachment, which DestroyJavaVM does not wait for, and ends the VM.
    handTrayCallbacksOver(vm.vm());
    PostMessageA(trayWindow, 1124, ids[2], 513);
    ASSERT_TRUE(waitForLogLine(log, "OnMouseClick callback=#" + std::to_string(vm.serial(callback)) + " tray=#" +
                                        std::to_string(vm.serial(icons[2])) + " message=513 "));
    auto daemons = logLinesStartingWith(readStubJvmLog(log), "attach thread=");
    ASSERT_FALSE(daemons.empty());
    EXPECT_NE(daemons.back().find(" daemon=1"), std::string::npos) << daemons.back();
    vm.destroy();
    EXPECT_TRUE(trayVmDestroyed()) << "no callback was running: the library may go";
    vm.unload();
    ASSERT_FALSE(GetModuleHandleA(stubJvmPath().c_str())) << "the runtime library is still loaded";
    size_t linesBefore = readStubJvmLog(log).size();
    PostMessageA(trayWindow, 1124, ids[0], 514);
    PostMessageA(trayWindow, WM_COMMAND, 50001, 0);
    // A reply from the tray thread means it handled both and is still alive.
    DWORD_PTR reply = 0;
    ASSERT_TRUE(SendMessageTimeoutA(trayWindow, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &reply));
    Sleep(200);
    EXPECT_EQ(readStubJvmLog(log).size(), linesBefore) << "a callback reached the destroyed VM";

    observer.clear();
    shutdownTray();
    shutdownTray();
    auto calls = observer.notifications();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(calls[0].id, ids[2]) << "last to first";
    EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(calls[1].id, ids[0]);
}

}  // namespace
