// The end of a launch whose program never used the tray: the hand-over, the VM's end and
// shutdownTray find no tray thread, wait for none and start none. The tray is process-wide
// state, so this program has a VM of its own.
#include "in_process_vm.h"
#include "test_files.h"
#include "tray_driver.h"

#include "tray/java_handle.h"
#include "tray/tray.h"
#include "tray/tray_callbacks.h"
#include "tray/tray_icon.h"
#include "tray/tray_thread.h"

#include <gtest/gtest.h>

namespace {

TEST(TrayUnstarted, HandOverAndShutdownWithoutATrayThreadAreCleanAndStartNone)
{
    InProcessVm vm(scratchFolder("tray_unstarted") + "stub.log");
    ASSERT_TRUE(vm.env());
    startTray();

    DWORD start = GetTickCount();
    handTrayCallbacksOver(vm.vm());
    EXPECT_LT(GetTickCount() - start, 10000u) << "the hand-over waited for a tray thread";
    EXPECT_TRUE(trayVmDestroyed());
    shutdownTray();
    shutdownTray();
    EXPECT_EQ(trayThreadHandle(), nullptr);

    // A tray call after the end starts no thread: the icon has no window, and is not listed.
    TrayDriver driver(vm, vm.env());
    jobject late = driver.newTray(1, "late");
    EXPECT_EQ(trayWindow(), nullptr);
    EXPECT_EQ(trayThreadHandle(), nullptr);
    EXPECT_EQ(findTrayWindow(), nullptr);
    EXPECT_EQ(driver.handle(late), 0);
    driver.release(late);
    EXPECT_EQ(vm.violations(), 0);
}

}  // namespace
