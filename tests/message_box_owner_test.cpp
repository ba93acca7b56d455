// The launch error box is a warning owned by the splash window, which may close at
// any moment: a box whose owner is gone is shown without one instead of not at all.
#include "launch/error_report.h"
#include "message_box_watcher.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace {

std::vector<SeenMessageBox> watched(const std::function<void()>& show)
{
    MessageBoxWatcher watcher(GetCurrentProcessId());
    std::atomic<bool> done{false};
    std::thread dismisser([&] {
        while (!done) {
            watcher.poll();
            Sleep(20);
        }
    });
    show();
    done = true;
    dismisser.join();
    return watcher.boxes();
}

std::vector<SeenMessageBox> showWatched(HWND owner)
{
    return watched([owner] { showMessageBox(owner, "The text", "The caption", MB_OK | MB_ICONWARNING); });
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

// The system icon a box of this process shows, by name.
std::string iconName(HICON icon)
{
    const std::pair<LPCSTR, const char*> known[] = {
        {IDI_WARNING, "warning"}, {IDI_ERROR, "error"}, {IDI_INFORMATION, "information"}, {IDI_QUESTION, "question"}};
    if (!icon) return "none";
    for (const auto& candidate : known)
        if (LoadIconA(nullptr, candidate.first) == icon) return candidate.second;
    return "another icon";
}

TEST(ShowLaunchError, ShowsTheWarningIcon)
{
    std::vector<SeenMessageBox> boxes = watched([] { showLaunchError(RuntimeNotFound); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(iconName(boxes[0].icon), "warning");
}

}  // namespace
