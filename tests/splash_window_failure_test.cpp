// A splash whose window cannot be created releases itself at once, while the
// starting thread may still wait: that wait must not depend on what was released.
#include "splash/splash.h"
#include "win32/window_class.h"

#include "process_counts.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Registered under the splash's class name first, so the splash uses it.
LRESULT CALLBACK refuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_NCCREATE ? FALSE : DefWindowProcA(window, message, wParam, lParam);
}

bool deletedWithin(HBITMAP bitmap, DWORD milliseconds)
{
    for (DWORD start = GetTickCount(); GetTickCount() - start < milliseconds; Sleep(5))
        if (!GetObjectType(bitmap)) return true;
    return false;
}

TEST(SplashWindowFailure, StartReturnsAtOnceAndEverythingIsReleased)
{
    ASSERT_TRUE(registerWindowClass(GetModuleHandleA(nullptr), "VODEVUDEZ", refuseCreation));

    DWORD handlesBefore = openHandles();
    for (int i = 0; i < 50; ++i) {
        HBITMAP bitmap = CreateBitmap(32, 32, 1, 32, nullptr);
        DWORD start = GetTickCount();
        startSplash(bitmap, "refused");
        EXPECT_LT(GetTickCount() - start, 5000u) << "waited for a splash that had failed";
        EXPECT_EQ(activeSplashWindow(), nullptr);
        // With no window every request does nothing.
        closeActiveSplashAfter(10);
        closeActiveSplashAfterUnlessArranged(10);
        closeActiveSplashNow();
        EXPECT_TRUE(deletedWithin(bitmap, 2000)) << "bitmap of round " << i;
    }
    Sleep(200);
    // Thread and event handles: none kept per start.
    EXPECT_GT(handlesBefore, 0u);
    EXPECT_LE(openHandles(), handlesBefore + 5);
}

}  // namespace
