// When the tray window cannot be made, startTray returns at once and the natives find no window.
#include "tray_driver.h"

#include "tray/tray.h"
#include "tray/tray_thread.h"
#include "win32/window_class.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(TrayWindowFailure, StartTrayReturnsAtOnceAndThereIsNoTrayWindow)
{
    // The class name taken already: the tray thread's registration fails.
    ASSERT_TRUE(registerWindowClass(GetModuleHandleA(nullptr), "DEVEZAZODE", DefWindowProcA));
    DWORD start = GetTickCount();
    startTray();
    EXPECT_LT(GetTickCount() - start, 10000u);
    // The thread ends on its own and frees what it had.
    Sleep(200);
    EXPECT_EQ(trayWindow(), nullptr);
    EXPECT_EQ(findTrayWindow(), nullptr);
    shutdownTray();
}

}  // namespace
