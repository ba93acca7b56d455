// The tray natives as a VM calls them, in this process, against the stand-in runtime; what the
// shell receives is recorded by a window of the shell tray's class.
#include "code_page_text.h"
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

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using TrayTest = TraySessionTest;

// Needs to run before any other icon is made in this process, because the numbers go on counting
// from test to test.
TEST_F(TrayTest, TheFirstTwoIconsGetIdsOneAndTwoWhateverTheOrderOfShowing)
{
    // Before the first icon the tray knows no VM: a chosen menu item reaches nothing.
    jobject callback = driver.newPlain("nuvtest/RecordingCallback");
    driver.setCallback(callback);
    // Menu commands carry the item's id plus 50000, so 50005 would be reported as id=5.
    PostMessageA(s.trayWindow, WM_COMMAND, 50005, 0);
    // That something does not happen cannot be waited for, so the test gives the tray thread a
    // fixed time to get it wrong.
    Sleep(300);
    EXPECT_EQ(countLines("OnMenuCommand "), 0u);

    jobject first = driver.newTray(1, "first");
    jobject second = driver.newTray(1, "second");
    // The callback set earlier was kept: the same kind of command reaches it now that an icon has
    // been made, without a second setCallback.
    PostMessageA(s.trayWindow, WM_COMMAND, 50006, 0);
    callbackLine("OnMenuCommand callback=" + serialOf(callback) + " id=6 ");
    driver.setCallback(nullptr);
    driver.release(callback);
    // Shown in reverse, so an id given at the first show instead of at init would come out as 1
    // here.
    driver.show(second);
    driver.show(first);
    auto all = s.observer.notifications();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].id, 2u);
    EXPECT_EQ(all[0].tip, L"second");
    EXPECT_EQ(all[1].id, 1u);
    for (jobject tray : {first, second}) {
        driver.hide(tray);
        driver.finalizeTray(tray);
        driver.release(tray);
    }
}

TEST_F(TrayTest, ShowAddsOnceAndHideDeletesOnce)
{
    jobject tray = driver.newTray(1, "tip");
    EXPECT_TRUE(sent(tray).empty()) << "init makes no shell call";
    driver.show(tray);
    // The repeated show and the repeated hide must send nothing, which leaves one add and one
    // delete.
    driver.show(tray);
    driver.hide(tray);
    driver.hide(tray);
    auto calls = sent(tray);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, static_cast<DWORD>(NIM_ADD));
    // NIF_MESSAGE 1, NIF_ICON 2, NIF_TIP 4 and NIF_INFO 16 add up to 23. The balloon flag is set
    // even though this icon has no balloon texts.
    EXPECT_EQ(calls[0].flags, 23u);
    EXPECT_EQ(calls[0].callbackMessage, 1124u);
    EXPECT_TRUE(calls[0].hasIcon);
    EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_DELETE));
    driver.finalizeTray(tray);
    // The icon is already hidden, so finalize has nothing to take away and sends no second delete.
    EXPECT_EQ(sent(tray).size(), 2u);
    driver.release(tray);
}

TEST_F(TrayTest, ChangeOfAHiddenIconDoesNothingAndIsNotRemembered)
{
    jobject tray = driver.newTray(1, "from init", "balloon", "title", 1);
    driver.change(tray, 2, "while hidden", "other", "other", 2);
    EXPECT_TRUE(sent(tray).empty());
    driver.show(tray);
    driver.hide(tray);
    // The first change came before the icon was ever shown, this one after a hide. Both must be
    // lost, not kept for the next show.
    driver.change(tray, 2, "hidden again", nullptr, nullptr, 3);
    driver.show(tray);
    auto calls = sent(tray);
    ASSERT_EQ(calls.size(), 3u);
    // The calls are add, delete, add. The two adds must carry the same record, the one from init.
    for (size_t i : {size_t(0), size_t(2)}) {
        EXPECT_EQ(calls[i].message, static_cast<DWORD>(NIM_ADD));
        EXPECT_EQ(calls[i].tip, L"from init");
        EXPECT_EQ(calls[i].info, L"balloon");
        EXPECT_EQ(calls[i].infoFlags, 1u);
    }
    driver.hide(tray);
    driver.finalizeTray(tray);
    driver.release(tray);
}

TEST_F(TrayTest, ChangeSendsTheWholeRecord)
{
    struct Case {
        const char* name;
        int icon;
        // A null tip is sent as an empty one, whereas a null info or title leaves the text from
        // init in place.
        const char* tip;
        const char* info;
        const char* title;
        int infoType;
        std::wstring tipSent, infoSent, titleSent;
        // The info type goes out unchanged as an unsigned number, so -1 arrives as 0xFFFFFFFF.
        DWORD flagsSent;
    } cases[] = {
        // Java's Change(icon, tip): icon 0, no balloon texts, info type -1.
        {"two-argument form", 0, "new tip", nullptr, nullptr, -1, L"new tip", L"balloon", L"title", 0xFFFFFFFF},
        {"null tip", 0, nullptr, nullptr, nullptr, 2, L"", L"balloon", L"title", 2},
        {"new balloon", 2, "tip", "other balloon", "other title", 3, L"tip", L"other balloon", L"other title", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new icon with the same texts, so that what is kept can be told
        // from what an earlier case changed.
        jobject tray = driver.newTray(1, "old tip", "balloon", "title", 1);
        driver.show(tray);
        driver.change(tray, c.icon, c.tip, c.info, c.title, c.infoType);
        auto calls = sent(tray);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].message, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(calls[1].tip, c.tipSent);
        EXPECT_EQ(calls[1].info, c.infoSent);
        EXPECT_EQ(calls[1].infoTitle, c.titleSent);
        EXPECT_EQ(calls[1].infoFlags, c.flagsSent);
        EXPECT_TRUE(calls[1].hasIcon) << "the image is kept";
        driver.hide(tray);
        driver.finalizeTray(tray);
        driver.release(tray);
    }
}

TEST_F(TrayTest, TextsAreCutAtTheShellsLimits)
{
    // Each text is longer than its limit. The limits include the closing zero: 64 leaves 63
    // characters for tip and title, 256 leaves 255 for the balloon text.
    std::string tip(100, 't'), info(300, 'i'), title(100, 'T');
    jobject tray = driver.newTray(1, tip.c_str(), info.c_str(), title.c_str(), 1);
    driver.show(tray);
    // Another letter than in init, so that the second call shows that Change cuts its own text
    // too.
    std::string changedTip(100, 'c');
    driver.change(tray, 0, changedTip.c_str(), info.c_str(), title.c_str(), 1);
    auto calls = sent(tray);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].tip, widen(tip.substr(0, 63)));
    EXPECT_EQ(calls[0].info, widen(info.substr(0, 255)));
    EXPECT_EQ(calls[0].infoTitle, widen(title.substr(0, 63)));
    EXPECT_EQ(calls[1].tip, widen(changedTip.substr(0, 63)));
    driver.hide(tray);
    driver.finalizeTray(tray);
    driver.release(tray);
}

// Wine's shell reads the balloon only from the 488-byte form.
TEST_F(TrayTest, AnIconWithoutBothBalloonTextsNeverShowsABalloon)
{
    struct Case {
        const char* name;
        const char* info;
        const char* title;
        // True when init got both texts. An empty text counts as given, only null counts as
        // missing.
        bool balloon;
    } cases[] = {
        {"text and title", "balloon", "title", true},
        {"empty text and title", "", "", true},
        {"text without title", "balloon", nullptr, false},
        {"title without text", nullptr, "title", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        jobject tray = driver.newTray(1, "tip", c.info, c.title, 2);
        driver.show(tray);
        // Change passes both texts in every case. An icon made without one of them must still not
        // get a balloon, so init alone decides.
        driver.change(tray, 0, "tip", "changed", "changed", 3);
        auto calls = sent(tray);
        ASSERT_EQ(calls.size(), 2u);
        if (c.balloon) {
            EXPECT_EQ(calls[0].info, widen(c.info));
            EXPECT_EQ(calls[0].infoFlags, 2u);
            EXPECT_EQ(calls[1].info, L"changed");
        } else {
            for (const ShellNotification& call : calls) {
                EXPECT_EQ(call.info, L"");
                EXPECT_EQ(call.infoTitle, L"");
                // The type 2 from init and the 3 from Change are both dropped along with the
                // texts.
                EXPECT_EQ(call.infoFlags, 0u);
            }
        }
        EXPECT_EQ(calls[1].tip, L"tip");
        driver.hide(tray);
        driver.finalizeTray(tray);
        driver.release(tray);
    }
}

TEST_F(TrayTest, OnlyTheLowSixteenBitsOfTheIconIdCount)
{
    struct Case {
        // 1 + 65536 is cut to 1 and 2 + 3 * 65536 to 2, which exist. 65536 is cut to 0, which has
        // no image, just as 3 has none.
        int icon;
        bool hasImage;
    } cases[] = {{1, true}, {1 + 65536, true}, {2 + 3 * 65536, true}, {3, false}, {65536, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        jobject tray = driver.newTray(c.icon, "tip");
        driver.show(tray);
        auto calls = sent(tray);
        // An icon whose image is not found is still added, only without an image.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].hasIcon, c.hasImage);
        driver.hide(tray);
        driver.finalizeTray(tray);
        driver.release(tray);
    }
}

TEST_F(TrayTest, ANotificationReachesOnMouseClickWithItsIcon)
{
    jobject callback = driver.newPlain("nuvtest/RecordingCallback");
    driver.setCallback(callback);
    jobject tray = driver.newTray(1, "tip");
    driver.show(tray);
    std::string expected = "OnMouseClick callback=" + serialOf(callback) + " tray=" + serialOf(tray);
    // The last value has bits above the low sixteen only, so it would arrive as 0 if the message
    // were cut to a word.
    for (int message : {512, 513, 517, 0x7FFF0000}) {
        PostMessageA(s.trayWindow, 1124, iconId(tray), message);
        callbackLine(expected + " message=" + std::to_string(message) + " ");
    }
    // A hidden icon is still known by its id, so the callback runs, but it gets null in place of
    // the icon object.
    driver.hide(tray);
    PostMessageA(s.trayWindow, 1124, iconId(tray), 514);
    callbackLine("OnMouseClick callback=" + serialOf(callback) + " tray=null message=514 ");

    driver.finalizeTray(tray);
    size_t before = countLines("OnMouseClick ");
    PostMessageA(s.trayWindow, 1124, iconId(tray), 515);  // no such icon any more
    // Posted to the same window after the message for the finalized icon and so handled after it.
    // Once id=77 is in the log, the earlier message has had its chance and the count can be
    // compared without a sleep.
    PostMessageA(s.trayWindow, WM_COMMAND, 50000 + 77, 0);
    callbackLine("OnMenuCommand callback=" + serialOf(callback) + " id=77 ");
    EXPECT_EQ(countLines("OnMouseClick "), before);

    // Every callback ran on a freshly attached thread that detached clean.
    auto log = readStubJvmLog(s.log);
    EXPECT_EQ(logLinesStartingWith(log, "attach thread=").size(), logLinesStartingWith(log, "detach thread=").size());
    for (const std::string& line : logLinesStartingWith(log, "detach thread="))
        EXPECT_NE(line.find("leaked-local-refs=0"), std::string::npos) << line;
    driver.setCallback(nullptr);
    driver.release(tray);
    driver.release(callback);
}

TEST_F(TrayTest, ANotificationWhileACallbacksMenuIsOpenRunsOnThatCallbacksAttachment)
{
    jobject callback = driver.newPlain("nuvtest/MenuCallback");
    driver.setCallback(callback);
    jobject tray = driver.newTray(1, "tip");
    driver.show(tray);
    // Counted before the messages, so that the attaches of the two callbacks can be told from
    // earlier ones.
    size_t attaches = countLines("attach thread=");
    // The first message starts the callback that runs a message loop, and the second is then taken
    // from the queue by that loop, inside the first callback.
    PostMessageA(s.trayWindow, 1124, iconId(tray), 517);
    PostMessageA(s.trayWindow, 1124, iconId(tray), 512);
    // Past the loop's own cap, so that a loop that waited in vain still ends before the test looks.
    EXPECT_TRUE(waitForLogLine(s.log, "menu loop ended ", 90000));

    auto log = readStubJvmLog(s.log);
    // Gives the position in the log, or its end when no line matches, so that two positions can be
    // compared for order.
    auto firstStartingWith = [&](const std::string& prefix) {
        return std::find_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    };
    auto inner = firstStartingWith("OnMouseClick callback=" + serialOf(callback) + " tray=" + serialOf(tray) +
                                   " message=512 ");
    ASSERT_NE(inner, log.end());
    // A missing "menu loop ended" line would count as the log's end and pass here. The wait above
    // is what catches that.
    EXPECT_LT(inner, firstStartingWith("menu loop ended ")) << "the move was not handled inside the menu's loop";
    // One attach for the outer callback and none for the inner one.
    EXPECT_EQ(countLines("attach thread="), attaches + 1) << "the inner callback attached on its own";
    driver.setCallback(nullptr);
    driver.hide(tray);
    driver.finalizeTray(tray);
    driver.release(tray);
    driver.release(callback);
}

TEST_F(TrayTest, OnlyMenuCommandsFrom50000To51000ReachJava)
{
    jobject callback = driver.newPlain("nuvtest/RecordingCallback");
    driver.setCallback(callback);
    // The first two lie just outside the range. The last is 115536, whose low sixteen bits are
    // 50000: it would pass as id 0 if the command were cut to a word.
    for (WPARAM command : {49999u, 51001u, 0xFFFFFFFFu, 50000u + 65536u}) PostMessageA(s.trayWindow, WM_COMMAND, command, 0);
    // 50007 goes last as a marker: when its line is there, the commands posted before it have been
    // handled.
    for (WPARAM command : {50000u, 51000u, 50007u}) PostMessageA(s.trayWindow, WM_COMMAND, command, 0);
    std::string prefix = "OnMenuCommand callback=" + serialOf(callback) + " id=";
    callbackLine(prefix + "7 ");
    auto lines = logLinesStartingWith(readStubJvmLog(s.log), prefix);
    ASSERT_EQ(lines.size(), 3u);
    // Compared together with the space that follows: two characters for "0 " and five for "1000 ",
    // so that a longer number does not match.
    EXPECT_EQ(lines[0].substr(0, prefix.size() + 2), prefix + "0 ");
    EXPECT_EQ(lines[1].substr(0, prefix.size() + 5), prefix + "1000 ");
    driver.setCallback(nullptr);
    driver.release(callback);
}

TEST_F(TrayTest, ANewCallbackReplacesTheOldAndNullStopsThem)
{
    jobject first = driver.newPlain("nuvtest/RecordingCallback");
    jobject second = driver.newPlain("nuvtest/RecordingCallback");
    driver.setCallback(first);
    driver.setCallback(second);
    PostMessageA(s.trayWindow, WM_COMMAND, 50001, 0);
    callbackLine("OnMenuCommand callback=" + serialOf(second) + " id=1 ");
    EXPECT_EQ(countLines("OnMenuCommand callback=" + serialOf(first)), 0u);

    driver.setCallback(nullptr);
    // Counted after the callback is unset. An attach beyond this would mean that the tray thread
    // entered the VM with no one to call.
    size_t before = countLines("attach thread=");
    PostMessageA(s.trayWindow, WM_COMMAND, 50002, 0);
    Sleep(500);
    EXPECT_EQ(countLines("attach thread="), before) << "no callback, no attach";
    EXPECT_EQ(countLines("OnMenuCommand callback=" + serialOf(second)), 1u);
    driver.release(first);
    driver.release(second);
}

TEST_F(TrayTest, ACallbackThatThrowsOrLacksTheMethodsIsReportedAndCleared)
{
    jobject throwing = driver.newPlain("nuvtest/ThrowingCallback");
    driver.setCallback(throwing);
    PostMessageA(s.trayWindow, WM_COMMAND, 50003, 0);
    callbackLine("Exception in thread \"Thread-");
    EXPECT_NE(callbackLine("Exception in thread").find("java.lang.RuntimeException: thrown by OnMenuCommand"),
              std::string::npos);

    // This class has no OnMenuCommand, so the lookup of the method fails and leaves an exception
    // pending, which needs the same reporting as one thrown by the callback.
    jobject plain = driver.newPlain("nuvtest/Plain");
    driver.setCallback(plain);
    // That this command is handled at all also shows that the tray thread survived the exception
    // before it.
    PostMessageA(s.trayWindow, WM_COMMAND, 50004, 0);
    callbackLine("GetMethodID missing nuvtest/Plain OnMenuCommand");
    EXPECT_NE(callbackLine("Exception in thread").find("java.lang.NoSuchMethodError: OnMenuCommand"), std::string::npos);
    driver.setCallback(nullptr);
    driver.release(throwing);
    driver.release(plain);
}

// A menu item as Windows holds it, read back to compare with what the natives were asked to
// append. The id still includes the 50000, and submenu is null for an item that opens none.
struct MenuItem {
    UINT type;
    UINT id;
    HMENU submenu;
    std::string text;
};

std::vector<MenuItem> menuItems(HMENU menu)
{
    std::vector<MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // Starts out empty, so a separator, which has no text, yields an empty string. Longer
        // texts would be cut to 63 characters.
        char text[64] = "";
        // Set up anew for every item, because GetMenuItemInfoA overwrites the buffer length with
        // the length of the text it found.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = sizeof text;
        // TRUE makes i a position. Ids would not do, as separators and sub-menus have none worth
        // asking for.
        GetMenuItemInfoA(menu, i, TRUE, &info);
        items.push_back({info.fType, info.wID, info.hSubMenu, text});
    }
    return items;
}

TEST_F(TrayTest, MenuItemsAppearInTheOrderOfTheCalls)
{
    jobject menu = driver.newMenu();
    jobject submenu = driver.newMenu();
    driver.append(submenu, "Inner", 5);
    driver.append(menu, "Zero", 0);
    driver.appendSeparator(menu);
    driver.append(menu, "Last", 1000);
    driver.appendSubmenu(menu, "More", submenu);
    // Ids outside 0 to 1000 are appended all the same, 1001 as 51001 and -1 as 49999, although
    // commands with such numbers do not reach Java.
    driver.append(menu, "Beyond", 1001);
    driver.append(menu, "Negative", -1);
    // This call and the next two lack a text or a sub-menu and add no item, so nine calls on this
    // menu make six items.
    driver.append(menu, nullptr, 3);
    driver.appendSubmenu(menu, "Nothing", nullptr);
    driver.appendSubmenu(menu, nullptr, submenu);
    // The refused calls must not leave an exception pending for the Java caller either.
    EXPECT_FALSE(driver.env()->ExceptionCheck());

    HMENU handle = driver.menuHandle(menu);
    ASSERT_TRUE(IsMenu(handle));
    auto items = menuItems(handle);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].text, "Zero");
    EXPECT_EQ(items[0].id, 50000u);
    EXPECT_EQ(items[1].type, static_cast<UINT>(MFT_SEPARATOR));
    EXPECT_EQ(items[2].id, 51000u);
    EXPECT_EQ(items[3].text, "More");
    EXPECT_EQ(items[3].submenu, driver.menuHandle(submenu));
    EXPECT_EQ(items[4].id, 51001u);
    EXPECT_EQ(items[5].id, 49999u);
    // The parent object's set holds the sub-menu object, which keeps it reachable for as long as
    // the parent is.
    jobject set = driver.popups(menu);
    EXPECT_TRUE(s.vm.setContains(set, submenu));
    driver.release(set);
    driver.finalizeMenu(menu);
    driver.finalizeMenu(submenu);
    driver.release(menu);
    driver.release(submenu);
}

TEST_F(TrayTest, OneSubmenuInTwoParentsIsDestroyedOnceWhateverTheOrder)
{
    for (bool parentsFirst : {true, false}) {
        SCOPED_TRACE(parentsFirst ? "parents finalized first" : "sub-menu finalized first");
        jobject submenu = driver.newMenu();
        driver.append(submenu, "Inner", 1);
        jobject parents[] = {driver.newMenu(), driver.newMenu()};
        // Kept from the start, because a finalized object no longer leads to its handle.
        HMENU sub = driver.menuHandle(submenu);
        for (jobject parent : parents) {
            // DestroyMenu also destroys the sub-menus still attached to a menu. With one sub-menu
            // in two parents, a parent must let go of it before it is destroyed itself.
            driver.appendSubmenu(parent, "Sub", submenu);
            auto items = menuItems(driver.menuHandle(parent));
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0].submenu, sub);
            jobject set = driver.popups(parent);
            EXPECT_TRUE(s.vm.setContains(set, submenu));
            driver.release(set);
        }
        // The other order: both parents are finalized after the sub-menu they name is gone, and
        // must still be destroyed themselves.
        if (!parentsFirst) driver.finalizeMenu(submenu);
        for (jobject parent : parents) {
            HMENU handle = driver.menuHandle(parent);
            driver.finalizeMenu(parent);
            EXPECT_FALSE(IsMenu(handle));
            EXPECT_EQ(driver.menuHandle(parent), nullptr);
            if (parentsFirst) {
                // Checked after each parent, so neither the first nor the second may take the
                // sub-menu along.
                EXPECT_TRUE(IsMenu(sub)) << "the sub-menu belongs to its own object";
            }
        }
        if (parentsFirst) driver.finalizeMenu(submenu);
        // In both orders only the sub-menu's own finalize ends it.
        EXPECT_FALSE(IsMenu(sub));
        for (jobject parent : parents) driver.release(parent);
        driver.release(submenu);
    }
}

TEST_F(TrayTest, ObjectsWithoutAUsableHandleAreLeftAlone)
{
    jobject callback = driver.newPlain("nuvtest/RecordingCallback");
    struct Case {
        const char* className;
    } cases[] = {{"com/kestovan/nuv/SystemTray"}, {"com/kestovan/nuv/SystemTrayMenu"}, {"nuvtest/Plain"},
                 {"nuvtest/LongHandle"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        jobject object = driver.newPlain(c.className);  // h is 0, or there is no int field h
        // Each object goes through the icon natives and the menu natives alike, so they also meet
        // objects of the other kind.
        driver.show(object);
        driver.change(object, 1, "tip", "info", "title", 1);
        driver.hide(object);
        driver.finalizeTray(object);
        driver.append(object, "item", 1);
        driver.appendSubmenu(object, "item", object);
        driver.appendSeparator(object);
        driver.popup(object);
        driver.finalizeMenu(object);
        // A failed JNI field lookup leaves an exception pending. It must be cleared, or it would
        // surface in the Java code that called the native.
        EXPECT_FALSE(driver.env()->ExceptionCheck());
        driver.release(object);
    }
    // A menu with a handle refuses a sub-menu whose h is 0, and itself as its own sub-menu.
    jobject menu = driver.newMenu();
    jobject empty = driver.newPlain("com/kestovan/nuv/SystemTrayMenu");
    driver.appendSubmenu(menu, "empty", empty);
    // A menu inside itself would have no end when walked or destroyed, so the call must add
    // nothing.
    driver.appendSubmenu(menu, "itself", menu);
    EXPECT_EQ(GetMenuItemCount(driver.menuHandle(menu)), 0);
    driver.finalizeMenu(menu);
    EXPECT_TRUE(s.observer.notifications().empty());
    for (jobject object : {menu, empty, callback}) driver.release(object);
}

// h is a number handed out once: one that was never given out (an address among them), or whose
// object is gone, reaches no icon or menu, and no later object gets it again.
TEST_F(TrayTest, AStaleForgedOrReusedHandleDoesNothing)
{
    jobject gone = driver.newTray(1, "gone");
    jobject goneMenu = driver.newMenu();
    // Read while the objects are alive, as finalize takes the handle away.
    jint stale = driver.handle(gone), staleMenu = driver.handle(goneMenu);
    driver.finalizeTray(gone);
    driver.finalizeMenu(goneMenu);
    // Made after the others are gone, so that a number put back into use would turn up here.
    jobject live = driver.newTray(1, "live");
    jobject liveMenu = driver.newMenu();
    EXPECT_NE(driver.handle(live), stale) << "a number is not given out again";
    EXPECT_NE(driver.handle(liveMenu), staleMenu);
    driver.show(live);
    driver.append(liveMenu, "kept", 1);
    // Drops the add of the live icon, so that whatever is recorded from here on was caused by a
    // forged handle.
    s.observer.clear();

    jobject tray = driver.newPlain("com/kestovan/nuv/SystemTray");
    jobject menu = driver.newPlain("com/kestovan/nuv/SystemTrayMenu");
    // Cuts a pointer to the 32 bits that h can hold, to try a real address as a handle.
    auto address = [](const void* pointer) { return static_cast<jint>(reinterpret_cast<std::uintptr_t>(pointer)); };
    // In order: a number whose icon is gone, a negative one, the largest, the one after the latest
    // given out, and the address of a live record. The menus get the same five kinds.
    const jint forgedIcons[] = {stale, -1, 0x7FFFFFFF, driver.handle(live) + 1, address(driver.iconRecord(live))};
    const jint forgedMenus[] = {staleMenu, -1, 0x7FFFFFFF, driver.handle(liveMenu) + 1,
                                address(driver.menuHandle(liveMenu))};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Set again in every round for both objects, so that a finalize that changed h in the
        // round before does not weaken the next.
        driver.setHandle(tray, forgedIcons[i]);
        driver.setHandle(menu, forgedMenus[i]);
        driver.show(tray);
        driver.change(tray, 2, "forged", "info", "title", 1);
        driver.hide(tray);
        driver.finalizeTray(tray);
        driver.append(menu, "forged", 2);
        driver.appendSeparator(menu);
        // The sub-menu is a live one, so only the forged parent can be the reason for the refusal.
        driver.appendSubmenu(menu, "forged", liveMenu);
        driver.finalizeMenu(menu);
        EXPECT_FALSE(driver.env()->ExceptionCheck());
    }
    EXPECT_TRUE(s.observer.notifications().empty()) << "no forged h reached the shell";
    ASSERT_NE(driver.iconRecord(live), nullptr);
    // Neither the forged hide nor the forged finalize may have reached the live icon.
    EXPECT_TRUE(driver.iconRecord(live)->shown);
    ASSERT_TRUE(IsMenu(driver.menuHandle(liveMenu)));
    auto items = menuItems(driver.menuHandle(liveMenu));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "kept");
    // The live icon is finalized while it is still shown, which also takes it out of the tray.
    driver.finalizeTray(live);
    driver.finalizeMenu(liveMenu);
    for (jobject object : {gone, goneMenu, live, liveMenu, tray, menu}) driver.release(object);
}

}  // namespace

namespace {

// Every kind of native from 8 threads at once while the tray thread calls back into Java.
TEST_F(TrayTest, ManyThreadsAtOnceLeaveNoFaultNoHandleAndNoViolation)
{
    const int threadCount = 8;
    const int rounds = 10000;
    // Taken before the first icon or menu of this test. The same counts at the end also catch
    // handles that no list below records, such as the image an icon had before Change.
    DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    jobject callback = driver.newPlain("nuvtest/RecordingCallback");
    // The workers draw their rounds from this one counter, so each round number is used once,
    // whichever thread gets it.
    std::atomic<int> nextRound{0};
    std::atomic<bool> working{true};
    std::mutex seenMutex;
    std::vector<HICON> icons;
    std::vector<HMENU> menus;
    std::vector<UINT> ids;

    auto worker = [&] {
        JNIEnv* env = nullptr;
        ASSERT_EQ(s.vm.vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr), JNI_OK);
        TrayDriver local(s.vm, env);
        // Collected per thread and merged at the end, so that the mutex does not put the natives
        // in step while they are meant to collide.
        std::vector<HICON> myIcons;
        std::vector<HMENU> myMenus;
        std::vector<UINT> myIds;
        for (int round; (round = nextRound++) < rounds;) {
            jobject tray = local.newTray(1 + round % 2, "stress", round % 3 ? "balloon" : nullptr, "title", 1);
            // The record is read only up to finalizeTray, since it does not outlive the icon.
            auto* record = local.iconRecord(tray);
            myIds.push_back(record->data.uID);
            local.show(tray);
            local.change(tray, 2 - round % 2, "changed", nullptr, nullptr, -1);
            // Read after Change, so this is the image that Change loaded and that finalize has to
            // destroy.
            myIcons.push_back(record->data.hIcon);
            local.hide(tray);
            // One round in four shows its icon a second time, so it is added twice and its last
            // delete comes from finalize.
            if (round % 4 == 0) local.show(tray);  // left shown: finalize takes it away
            local.finalizeTray(tray);
            local.release(tray);
            if (round % 5 == 0) {
                jobject menu = local.newMenu();
                jobject submenu = local.newMenu();
                local.append(submenu, "inner", 1);
                // Keeps the id within 0 to 1000, the range whose commands reach Java.
                local.append(menu, "item", round % 1001);
                local.appendSeparator(menu);
                local.appendSubmenu(menu, "more", submenu);
                myMenus.push_back(local.menuHandle(menu));
                myMenus.push_back(local.menuHandle(submenu));
                // Odd rounds finalize the parent first and even rounds the sub-menu, so both
                // orders run under load.
                local.finalizeMenu(round % 2 ? menu : submenu);
                local.finalizeMenu(round % 2 ? submenu : menu);
                local.release(menu);
                local.release(submenu);
            }
            // Rounds divisible by 100 set the callback and the other multiples of 50 unset it, so
            // callbacks also start while it is being replaced.
            if (round % 50 == 0) local.setCallback(round % 100 ? nullptr : callback);
        }
        s.vm.vm()->DetachCurrentThread();
        std::lock_guard<std::mutex> lock(seenMutex);
        icons.insert(icons.end(), myIcons.begin(), myIcons.end());
        menus.insert(menus.end(), myMenus.begin(), myMenus.end());
        ids.insert(ids.end(), myIds.begin(), myIds.end());
    };
    // Notifications for live, hidden and finalized icons, and menu commands, all the while.
    std::thread poster([&] {
        // Runs until the workers have been joined, so that no part of their work goes without
        // messages arriving.
        for (unsigned i = 0; working; ++i) {
            // The 8 keeps the divisor above zero before the first round is drawn. The messages run
            // from 512 to 521.
            PostMessageA(s.trayWindow, 1124, 1 + i % (nextRound + 8), 512 + i % 10);
            PostMessageA(s.trayWindow, WM_COMMAND, 50000 + i % 1001, 0);
            Sleep(1);
        }
    });
    std::vector<std::thread> workers;
    for (int i = 0; i < threadCount; ++i) workers.emplace_back(worker);
    for (std::thread& thread : workers) thread.join();
    working = false;
    poster.join();
    // Unset before the checks and before its reference is released at the end of the test.
    driver.setCallback(nullptr);

    // One id per round: fewer would mean that a worker ended early, since a failed ASSERT in the
    // lambda leaves only the lambda.
    EXPECT_EQ(ids.size(), static_cast<size_t>(rounds));
    std::sort(ids.begin(), ids.end());
    // Sorting puts equal ids side by side, and std::unique returns the end only when it found no
    // such pair.
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "an icon id was given twice";
    for (HICON icon : icons) {
        ICONINFO info;
        // GetIconInfo fails for a handle that is no longer an icon, which is the proof wanted
        // here.
        ASSERT_FALSE(GetIconInfo(icon, &info)) << "an icon was not destroyed";
    }
    for (HMENU menu : menus) ASSERT_FALSE(IsMenu(menu)) << "a menu was not destroyed";
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userBefore);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);

    // Each icon was added and deleted as often as it was shown, and its adds and deletes alternate.
    std::map<UINT, std::vector<DWORD>> calls;
    // Sorted by icon, but within an icon in the order of arrival, which the check of alternation
    // depends on.
    for (const ShellNotification& seen : s.observer.notifications()) calls[seen.id].push_back(seen.message);
    size_t adds = 0;
    for (auto& entry : calls) {
        // Holds the message that must come next: add first, then delete, then add again. Modifies
        // are skipped because they do not change whether the icon is in the tray.
        DWORD expected = NIM_ADD;
        for (DWORD message : entry.second) {
            if (message == static_cast<DWORD>(NIM_MODIFY)) continue;
            ASSERT_EQ(message, expected) << "icon " << entry.first;
            if (message == static_cast<DWORD>(NIM_ADD)) ++adds;
            expected = expected == static_cast<DWORD>(NIM_ADD) ? NIM_DELETE : NIM_ADD;
        }
        // Expecting an add at the end means that the last add was followed by its delete.
        EXPECT_EQ(expected, static_cast<DWORD>(NIM_ADD)) << "icon " << entry.first << " left in the tray";
    }
    // Every round shows its icon once and every fourth round once more: 10000 + 2500 = 12500 adds.
    EXPECT_EQ(adds, static_cast<size_t>(rounds + rounds / 4));
    driver.release(callback);
}

}  // namespace
