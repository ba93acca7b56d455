// Tray menus popped up from any thread: the tray thread shows them, so Windows lets them work.
#include "tray_driver.h"
#include "tray_session.h"

#include "tray/tray_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <vector>

namespace {

using TrayPopupTest = TraySessionTest;

// What a task on the tray thread works with; one task at a time.
const InProcessVm* taskVm = nullptr;
// popUpAsATrayThreadTask takes no arguments, so the test hands it the VM and the menu through
// these two variables. Both must be set before the task is posted, because the tray thread reads
// them as soon as it runs the task.
jobject taskMenu = nullptr;
// The three events reset themselves: one satisfied wait uses up the signal, so a later test that
// waits again does not pass on an old one.
HANDLE taskEntered = CreateEventA(nullptr, FALSE, FALSE, nullptr);
HANDLE taskMayEnd = CreateEventA(nullptr, FALSE, FALSE, nullptr);
HANDLE taskEnded = CreateEventA(nullptr, FALSE, FALSE, nullptr);

// Attaches the tray thread for the length of the task, because a JNIEnv is valid only on the
// thread it was given to. The test's own driver could not be used here.
void popUpAsATrayThreadTask()
{
    JNIEnv* env = nullptr;
    if (taskVm->vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        TrayDriver(*taskVm, env).popup(taskMenu);
        taskVm->vm()->DetachCurrentThread();
    }
    // Set outside the if, so that a failed attach does not leave the test waiting, and after the
    // detach, so that the test continues only once the task is done with the VM.
    SetEvent(taskEnded);
}

// Keeps the tray thread busy, so that what is handed to it meanwhile stays queued. The test waits
// for taskEntered to know that the thread is held, and sets taskMayEnd to let it go on.
void holdTheTrayThread()
{
    SetEvent(taskEntered);
    WaitForSingleObject(taskMayEnd, INFINITE);
}

// Windows gives the windows of pop-up menus the class #32768. Each search starts after the window
// found last, so a hidden menu window is passed over instead of ending the search.
HWND openMenuWindow()
{
    for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, "#32768", nullptr));)
        if (IsWindowVisible(window)) return window;
    return nullptr;
}

// Polls for up to 500 times 20 ms, about 10 seconds, and returns null when no menu appeared by
// then.
HWND waitForMenuWindow()
{
    HWND shown = nullptr;
    for (int i = 0; i < 500 && !(shown = openMenuWindow()); ++i) Sleep(20);
    return shown;
}

// The menu window itself tells which menu it displays, so a test can tell whose menu is open and
// not merely that one is.
HMENU menuOf(HWND menuWindow) { return reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0)); }

// Picks the menu's item at `position` (from 0) with the keyboard of `thread`.
void choose(DWORD thread, int position)
{
    // A menu opens with no item selected, so the first Down selects position 0. Position 1
    // therefore takes Down, Down, Return.
    std::vector<WPARAM> keys(position + 1, VK_DOWN);
    keys.push_back(VK_RETURN);
    for (WPARAM key : keys) {
        // Posted to the thread and not to a window: an open menu runs a message loop of its own on
        // the thread that shows it, and takes the keys from that thread's queue.
        PostThreadMessageA(thread, WM_KEYDOWN, key, 0);
        // Bits 30 and 31 of the parameter mark a key that was down and is now released, as a real
        // WM_KEYUP has them.
        PostThreadMessageA(thread, WM_KEYUP, key, 0xC0000000);
    }
}

class TrayPopup : public TrayPopupTest {
protected:
    void SetUp() override
    {
        TrayPopupTest::SetUp();
        // Callbacks reach Java once a tray icon has been made.
        jobject tray = driver.newTray(1, "tip");
        // Only the making of the icon matters here. It is finalized at once, so that no test
        // starts with an icon of the fixture's.
        driver.finalizeTray(tray);
        driver.release(tray);
        callback = driver.newPlain("nuvtest/RecordingCallback");
        driver.setCallback(callback);
    }
    void TearDown() override
    {
        // The callback is unset before its reference is released, and the base class comes last
        // because both calls still need its driver.
        driver.setCallback(nullptr);
        driver.release(callback);
        TrayPopupTest::TearDown();
    }

    // Each id serves as label and command: {7, 8} gives "item 7" at position 0 and "item 8" at
    // position 1. The caller finalizes and releases the menu.
    jobject menuOfItems(std::initializer_list<int> ids) const
    {
        jobject menu = driver.newMenu();
        for (int id : ids) driver.append(menu, ("item " + std::to_string(id)).c_str(), id);
        return menu;
    }
    HMENU handleOf(jobject menu) const { return driver.menuHandle(menu); }
    DWORD trayThread() const { return GetWindowThreadProcessId(s.trayWindow, nullptr); }
    // Calls Popup on a Java thread of its own; true when it returned without waiting for the menu.
    bool popUpOnJavaThread(jobject menu) const
    {
        // The future of std::async waits for its thread when it is destroyed. A Popup that blocks
        // thus yields false after 10 seconds, but this method still returns only once that thread
        // has ended.
        auto popup = std::async(std::launch::async, [&] {
            JNIEnv* env = nullptr;
            if (s.vm.vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return;
            TrayDriver(s.vm, env).popup(menu);
            s.vm.vm()->DetachCurrentThread();
        });
        return popup.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }
    void chosen(int id) const
    {
        // The space after the number ends it, so that id=7 is not found in a line with id=70.
        callbackLine("OnMenuCommand callback=" + serialOf(callback) + " id=" + std::to_string(id) + " ");
    }

    jobject callback = nullptr;
};

TEST_F(TrayPopup, TheTrayThreadShowsTheMenuWhicheverThreadPopsItUp)
{
    struct Case {
        const char* name;
        bool onTrayThread;
        int position;
    } cases[] = {{"a Java thread", false, 0}, {"the tray thread", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jobject menu = menuOfItems({7, 8});
        // Counted after the menu is made and before it is popped up, so that a difference at the
        // end can only come from the pop-up.
        int references = s.vm.globalReferences();
        if (c.onTrayThread) {
            taskVm = &s.vm;
            taskMenu = menu;
            ASSERT_TRUE(postTrayTask(popUpAsATrayThreadTask));
        } else {
            ASSERT_TRUE(popUpOnJavaThread(menu)) << "Popup waited for the menu";
        }
        HWND shown = waitForMenuWindow();
        ASSERT_TRUE(shown) << "no menu window";
        EXPECT_EQ(GetWindowThreadProcessId(shown, nullptr), trayThread());
        EXPECT_EQ(menuOf(shown), handleOf(menu));
        choose(trayThread(), c.position);
        // Position 0 holds item 7 and position 1 holds item 8, so the two cases also show that the
        // chosen item is the one reported.
        chosen(c.position ? 8 : 7);
        if (c.onTrayThread) {
            // The task must have detached before the references are counted and before the next
            // case sets the task's variables again.
            EXPECT_EQ(WaitForSingleObject(taskEnded, 10000), WAIT_OBJECT_0);
        }
        EXPECT_EQ(s.vm.globalReferences(), references) << "the menu object stayed pinned";
        driver.finalizeMenu(menu);
        EXPECT_FALSE(IsMenu(handleOf(menu)));
        driver.release(menu);
    }
}

TEST_F(TrayPopup, MenusPoppedUpFromSeveralThreadsShowOneAfterAnother)
{
    std::vector<jobject> menus = {menuOfItems({1}), menuOfItems({2}), menuOfItems({3})};
    int references = s.vm.globalReferences();
    std::vector<std::future<bool>> popups;
    // The menu is captured by value because the loop variable has moved on by the time the thread
    // reads it.
    for (jobject menu : menus) popups.push_back(std::async(std::launch::async, [&, menu] { return popUpOnJavaThread(menu); }));
    for (auto& popup : popups) ASSERT_TRUE(popup.get()) << "Popup waited for the menu";
    // The three threads race, so no order is expected. The set only shows that each round had a
    // different menu.
    std::set<HMENU> shown;
    for (int round = 0; round < 3; ++round) {
        HWND window = waitForMenuWindow();
        ASSERT_TRUE(window) << "no menu window in round " << round;
        EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), trayThread());
        HMENU menu = menuOf(window);
        shown.insert(menu);
        // The menu at index i holds the single item i + 1, so the handle of the open menu tells
        // which id must be reported: menus[1] reports 2. Zero means that no handle matched.
        int id = 0;
        for (size_t i = 0; i < menus.size(); ++i)
            if (handleOf(menus[i]) == menu) id = static_cast<int>(i) + 1;
        ASSERT_NE(id, 0) << "a menu nobody popped up";
        choose(trayThread(), 0);
        chosen(id);
    }
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(s.vm.globalReferences(), references);
    for (jobject menu : menus) {
        driver.finalizeMenu(menu);
        driver.release(menu);
    }
}

// A finalize the application calls itself; the VM's own cannot come while the pop-up is pending.
TEST_F(TrayPopup, FinalizeOfAHandedOverMenuDoesNotFreeItUnderTheTrayThread)
{
    int references = s.vm.globalReferences();
    jobject submenu = menuOfItems({3});
    jobject open = menuOfItems({7});
    driver.appendSubmenu(open, "more", submenu);
    ASSERT_TRUE(popUpOnJavaThread(open));
    HWND shown = waitForMenuWindow();
    ASSERT_TRUE(shown) << "no menu window";
    // Its h finds nothing once it is finalized: the handle is kept to look at the menu itself.
    HMENU openMenu = handleOf(open);
    driver.finalizeMenu(open);
    EXPECT_EQ(handleOf(open), nullptr);
    EXPECT_TRUE(IsMenu(openMenu)) << "destroyed while it shows";
    EXPECT_TRUE(IsWindowVisible(shown));
    // The sub-menu was appended after "item 7", so position 0 is still that item.
    choose(trayThread(), 0);
    chosen(7);
    // Looked at right after the callback's line, without a further wait: the menu must be gone by
    // the time the choice is reported.
    EXPECT_FALSE(IsMenu(openMenu)) << "not destroyed once closed";
    EXPECT_TRUE(IsMenu(handleOf(submenu))) << "the sub-menu belongs to its own object";

    // Finalized while it waits for the tray thread: taken back, never shown.
    jobject waiting = menuOfItems({5});
    jobject later = menuOfItems({8});
    // With the tray thread held, the pop-up of the waiting menu cannot start before the menu is
    // finalized.
    ASSERT_TRUE(postTrayTask(holdTheTrayThread));
    ASSERT_EQ(WaitForSingleObject(taskEntered, 10000), WAIT_OBJECT_0);
    // Read before the finalize, after which the object no longer leads to its menu.
    HMENU waitingMenu = handleOf(waiting);
    ASSERT_TRUE(popUpOnJavaThread(waiting));
    driver.finalizeMenu(waiting);
    EXPECT_FALSE(IsMenu(waitingMenu));
    // Queued behind the finalized menu. Had that one stayed in the queue, it would open first and
    // the handle compared below would be the wrong one.
    ASSERT_TRUE(popUpOnJavaThread(later));
    SetEvent(taskMayEnd);
    shown = waitForMenuWindow();
    ASSERT_TRUE(shown) << "no menu window";
    EXPECT_EQ(menuOf(shown), handleOf(later));
    choose(trayThread(), 0);
    chosen(8);
    EXPECT_EQ(countLines("OnMenuCommand callback=" + serialOf(callback) + " id=5 "), 0u);

    // The other two were finalized above. The sub-menu needs its own call because finalizing its
    // parent left it alive.
    for (jobject menu : {submenu, later}) driver.finalizeMenu(menu);
    for (jobject menu : {submenu, open, waiting, later}) driver.release(menu);
    EXPECT_EQ(s.vm.globalReferences(), references);
}

}  // namespace
