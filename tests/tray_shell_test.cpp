// The tray natives and the shell as it is on today's desktops: a shell that starts anew gets
// the shown icons back.
#include "shell_tray_observer.h"
#include "tray_driver.h"
#include "tray_session.h"

#include "tray/tray_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>
#include <vector>

namespace {

using TrayShellTest = TraySessionTest;

const UINT addedAgainFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;

bool addedAgain(const ShellNotification& seen)
{
    return seen.message == static_cast<DWORD>(NIM_ADD) && seen.flags == addedAgainFlags;
}

TEST_F(TrayShellTest, AShellThatStartsAnewGetsExactlyTheShownIconsBackInTheOrderShown)
{
    jobject balloon = driver.newTray(1, "balloon tip", "balloon", "title", 1);
    jobject hidden = driver.newTray(1, "hidden");
    jobject changed = driver.newTray(2, "changed before");
    jobject neverShown = driver.newTray(1, "never shown");
    driver.show(changed);
    driver.show(hidden);
    driver.show(balloon);
    driver.hide(hidden);
    driver.change(changed, 0, "changed tip", nullptr, nullptr, -1);
    s.observer.clear();

    s.observer.announceRestart();
    // The icons come back under one hold of the icon lock, so a change made once the first is
    // there follows the last.
    ASSERT_TRUE(s.observer.waitForCount(1, 10000));
    driver.change(balloon, 0, "after", nullptr, nullptr, 2);
    ASSERT_TRUE(s.observer.waitForCount(3, 10000));
    auto calls = s.observer.notifications();
    ASSERT_EQ(calls.size(), 3u);
    struct Expected {
        jobject tray;
        const wchar_t* tip;
    } expected[] = {{changed, L"changed tip"}, {balloon, L"balloon tip"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(addedAgain(calls[i])) << "flags " << calls[i].flags;
        EXPECT_EQ(calls[i].id, iconId(expected[i].tray));
        EXPECT_EQ(calls[i].window, s.trayWindow);
        EXPECT_EQ(calls[i].callbackMessage, 1124u);
        EXPECT_EQ(calls[i].tip, expected[i].tip);
        EXPECT_TRUE(calls[i].hasIcon);
    }
    EXPECT_EQ(calls[2].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(calls[2].id, iconId(balloon));

    for (jobject tray : {balloon, hidden, changed, neverShown}) {
        driver.hide(tray);
        driver.finalizeTray(tray);
        driver.release(tray);
    }
}

// Shell restarts one after another while threads show, change and hide icons: an icon comes
// back only while it is shown, and every shown icon leaves the shell when it is hidden.
TEST_F(TrayShellTest, RepeatedRestartsWhileThreadsShowChangeAndHideIcons)
{
    const int threadCount = 4;
    const int rounds = 600;
    jobject steady = driver.newTray(1, "steady");
    driver.show(steady);
    std::atomic<int> nextRound{0};
    std::atomic<bool> working{true};
    auto worker = [&] {
        JNIEnv* env = nullptr;
        ASSERT_EQ(s.vm.vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        TrayDriver local(s.vm, env);
        for (int round; (round = nextRound++) < rounds;) {
            jobject tray = local.newTray(1 + round % 2, "stress", "balloon", "title", 1);
            local.show(tray);
            local.change(tray, 2 - round % 2, "changed", nullptr, nullptr, -1);
            local.hide(tray);
            local.show(tray);
            if (round % 3) local.hide(tray);  // else finalize takes it away
            local.finalizeTray(tray);
            local.release(tray);
        }
        s.vm.vm()->DetachCurrentThread();
    };
    std::thread announcer([&] {
        while (working) {
            s.observer.announceRestart();
            Sleep(1);
        }
    });
    std::vector<std::thread> workers;
    for (int i = 0; i < threadCount; ++i) workers.emplace_back(worker);
    for (std::thread& thread : workers) thread.join();
    working = false;
    announcer.join();
    // One more restart, now that only the steady icon is shown; the change after its return
    // follows everything the tray thread sends.
    size_t before = s.observer.notifications().size();
    s.observer.announceRestart();
    ASSERT_TRUE(s.observer.waitForCount(before + 1, 10000));
    driver.change(steady, 0, "last", nullptr, nullptr, -1);
    ASSERT_TRUE(s.observer.waitForCount(before + 2, 10000));

    std::map<UINT, std::vector<ShellNotification>> calls;
    for (const ShellNotification& seen : s.observer.notifications()) calls[seen.id].push_back(seen);
    size_t steadyReturns = 0;
    for (auto& entry : calls) {
        bool shown = false;
        for (const ShellNotification& seen : entry.second) {
            bool again = addedAgain(seen);
            if (entry.first == iconId(steady)) steadyReturns += again;
            ASSERT_EQ(shown, seen.message != static_cast<DWORD>(NIM_ADD) || again)
                << "icon " << entry.first << " message " << seen.message << " flags " << seen.flags;
            if (seen.message == static_cast<DWORD>(NIM_ADD)) shown = true;
            if (seen.message == static_cast<DWORD>(NIM_DELETE)) shown = false;
        }
        EXPECT_EQ(shown, entry.first == iconId(steady)) << "icon " << entry.first;
    }
    EXPECT_EQ(calls.size(), static_cast<size_t>(rounds + 1));
    EXPECT_GE(steadyReturns, 1u);
    driver.hide(steady);
    driver.finalizeTray(steady);
    driver.release(steady);
}

}  // namespace

namespace {

// The colour of every pixel of a 32-bit image as 0xRRGGBB, or 1 when they differ.
unsigned uniformColour(const ShellNotification& seen)
{
    const std::vector<unsigned char>& bits = seen.iconColour;
    if (seen.iconBitsPerPixel != 32 || bits.size() < 4) return 1;
    for (size_t i = 4; i + 3 < bits.size(); i += 4)
        if (!std::equal(bits.begin(), bits.begin() + 3, bits.begin() + i)) return 1;
    return bits[2] << 16 | bits[1] << 8 | bits[0];
}

// Icon 2 has one image per size, each of its own colour; icon 1 has only a 32 px image.
TEST_F(TrayShellTest, TheShellGetsTheIconAtTheSmallIconSizeFromTheGroupsImageOfThatSize)
{
    ASSERT_EQ(GetSystemMetrics(SM_CXSMICON), 16) << "the default metrics";
    ASSERT_EQ(GetSystemMetrics(SM_CYSMICON), 16);
    const unsigned red = 0xFF0000;
    struct Case {
        const char* name;
        int initIcon, changeIcon;
        bool fromGroup;  // the image sent is the group's 16 px one
    } cases[] = {
        {"init", 2, 0, true},
        {"change", 1, 2, true},
        {"one size", 2, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jobject tray = driver.newTray(c.initIcon, "tip");
        driver.show(tray);
        if (c.changeIcon) driver.change(tray, c.changeIcon, "tip", nullptr, nullptr, -1);
        auto calls = sent(tray);
        ASSERT_FALSE(calls.empty());
        const ShellNotification& last = calls.back();
        ASSERT_TRUE(last.hasIcon);
        EXPECT_EQ(last.iconWidth, 16u);
        EXPECT_EQ(last.iconHeight, 16u);
        if (c.fromGroup) EXPECT_EQ(uniformColour(last), red);
        else EXPECT_NE(uniformColour(last), red);
        driver.hide(tray);
        driver.finalizeTray(tray);
        driver.release(tray);
    }
}

}  // namespace
