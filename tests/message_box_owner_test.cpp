// The launch error box is owned by the splash window, which may close at any
// moment: a box whose owner is gone is shown without one instead of not at all.
#include "launch/error_report.h"
#include "message_box_watcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

std::vector<SeenMessageBox> showWatched(HWND owner)
{
    MessageBoxWatcher watcher(GetCurrentProcessId());
    std::atomic<bool> done{false};
    std::thread dismisser([&] {
        while (!done) {
            watcher.poll();
            Sleep(20);
        }
    });
    showMessageBox(owner, "The text", "The caption", MB_OK | MB_ICONWARNING);
    done = true;
    dismisser.join();
    return watcher.boxes();
}

TEST(ShowMessageBox, IsOwnedByALiveOwnerAndShownWithoutOneWhenTheOwnerClosed)
{
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    std::vector<SeenMessageBox> owned = showWatched(owner);
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_TRUE(owned[0].hasOwner);

    DestroyWindow(owner);
    std::vector<SeenMessageBox> orphaned = showWatched(owner);
    ASSERT_EQ(orphaned.size(), 1u);
    EXPECT_FALSE(orphaned[0].hasOwner);
    EXPECT_EQ(orphaned[0].text, L"The text");
    EXPECT_EQ(orphaned[0].caption, L"The caption");
}

}  // namespace
