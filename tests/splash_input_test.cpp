// The splash takes no text, so its thread has no input method; the program's own windows,
// on any other thread, keep theirs (a process-wide switch would cost CJK users their typing).
#include "splash/splash.h"
#include "splash_watch.h"

#include <imm.h>
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(SplashInput, TheSplashThreadHasNoInputMethodAndOtherThreadsKeepTheirs)
{
    startSplash(CreateBitmap(64, 48, 1, 32, nullptr), "input");
    HWND splash = activeSplashWindow();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(ImmGetDefaultIMEWnd(splash), nullptr);

    HWND own = CreateWindowExA(0, "STATIC", "own", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(ImmGetDefaultIMEWnd(own), nullptr);
    HIMC context = ImmGetContext(own);
    EXPECT_NE(context, nullptr);
    ImmReleaseContext(own, context);
    DestroyWindow(own);

    closeActiveSplashNow();
    EXPECT_TRUE(waitUntilActiveSplashClosed());
}

}  // namespace
