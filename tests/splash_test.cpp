// The splash screen end to end: launchers carrying a bitmap of known size and
// colours, started under Wine against the stand-in runtime, whose scripted
// application calls the SplashScreen natives.
#include "launcher_file.h"
#include "process_runner.h"
#include "splash/splash_colours.h"
#include "splash_watch.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs launchers with a scripted application and compares two records of each run: the window as
// SplashWatcher polled it from outside, and the log written by the stub VM. SplashTest::run builds
// app.exe from a launcher and a small zip, passes the script through the environment and returns
// both records in a SplashRun. Both carry tick counts of the same system clock, so since can
// subtract one from the other across processes. A test's `during` callback acts while the process
// lives, to take a screenshot, send input or count threads. The fields classes and destroyDelay
// take effect only if set before run is called.
const char configuration[] = "jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n";

struct SplashRun {
    ProcessResult result;
    SplashSighting splash;
    std::vector<std::string> log;

    // The tick count the script's "tick" step logged, or 0.
    DWORD tick(size_t index = 0) const
    {
        // The number follows the five characters of "tick=". A run without that line gives 0,
        // which is no usable time, so callers check tick() before they subtract it.
        std::vector<std::string> ticks = logLinesStartingWith(log, "tick=");
        return index < ticks.size() ? static_cast<DWORD>(std::strtoul(ticks[index].c_str() + 5, nullptr, 10)) : 0;
    }
};

class SplashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        makeFolders(folder + "runtime\\bin\\client\\");
        // The place has to agree with the jvmdll line of the configuration, which names this path
        // relative to the folder of app.exe.
        copyFileTo(stubJvmPath(), folder + "runtime\\bin\\client\\jvm.dll");
        options.removeEnvironment = machineLaunchVariables;
        classes = "app.Main:main;com.kestovan.nuv.SplashScreen";
    }

    // Runs `launcher` (a file of the bin folder) with the script; `during` is
    // called on every poll with what has been seen so far.
    SplashRun run(const std::string& script, const std::string& launcher = "nuv-splash.exe",
                  std::function<void(DWORD processId, const SplashSighting&)> during = nullptr,
                  const std::string& comment = configuration)
    {
        std::string app = folder + "app.exe";
        std::string executable = readFile(binFolder() + launcher);
        // The configuration travels as the zip's comment. The zip is told the launcher's size
        // because that is the offset at which it begins in app.exe.
        writeFile(app, executable + zipArchive(comment, {"app/Main.class", "com/kestovan/nuv/SplashScreen.class"},
                                               executable.size()));
        // A test may run several times in one folder, and callbacks read the log while the process
        // is alive: a tick left from the previous run would be taken for one of this run.
        DeleteFileA((folder + "stub.log").c_str());
        // The whole list is assigned anew, so nothing of an earlier run's script or classes
        // carries over into this one.
        options.setEnvironment = {{STUBJVM_LOG_VARIABLE, folder + "stub.log"},
                                  {STUBJVM_CLASSES_VARIABLE, classes},
                                  {STUBJVM_SCRIPT_VARIABLE, script},
                                  {STUBJVM_DESTROY_DELAY_VARIABLE, std::to_string(destroyDelay)}};
        SplashWatcher watcher;
        // The watcher polls first, so that `during` gets the state of this very poll. The callback
        // refers to locals of this call and is replaced by the next run.
        options.onPoll = [&](DWORD processId) {
            watcher.poll(processId);
            if (during) during(processId, watcher.sighting());
        };
        SplashRun result;
        result.result = runProcess(app, options);
        result.splash = watcher.sighting();
        result.log = readStubJvmLog(folder + "stub.log");
        EXPECT_TRUE(result.result.exited);
        // Checked for every script, so a test that merely calls natives without looking at their
        // result still fails if the stub VM logs a violation.
        EXPECT_TRUE(logLinesStartingWith(result.log, "violation").empty());
        return result;
    }

    std::string folder;
    std::string classes;
    // The splash dies with the process: tests that watch it close on its own keep the process
    // alive with a slow VM shutdown.
    int destroyDelay = 0;
    ProcessOptions options;
};

// Milliseconds from `from` to `to`, negative when `to` came first.
long since(DWORD from, DWORD to) { return static_cast<long>(to - from); }

bool nearColour(COLORREF seen, COLORREF expected)
{
    // Each channel may be off by up to 7 either way: for an expected 220, a seen 213 passes and
    // 212 does not.
    auto within = [](int a, int b) { return a - b < 8 && b - a < 8; };
    return within(GetRValue(seen), GetRValue(expected)) && within(GetGValue(seen), GetGValue(expected)) &&
           within(GetBValue(seen), GetBValue(expected));
}

TEST_F(SplashTest, ShowsTheBitmapCentredAndBorderlessBeforeTheVmStarts)
{
    Screenshot shot;
    // The 300 ms give the window time to paint after it was first seen. Once a shot is valid no
    // further one is taken, and the script's sleep keeps the splash up meanwhile.
    SplashRun result = run("splash.get;sleep 2000", "nuv-splash.exe", [&](DWORD, const SplashSighting& splash) {
        if (splash.showing() && !shot.valid() && since(splash.firstSeen, GetTickCount()) > 300)
            shot = takeScreenshot(folder);
    });
    ASSERT_TRUE(result.splash.seen());
    // The bitmap is 320 by 200. On a screen of 1024 by 768 the window is expected at left 352, top
    // 284.
    int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const RECT& rect = result.splash.rect;
    EXPECT_EQ(rect.left, (screenWidth - 320) / 2);
    EXPECT_EQ(rect.top, (screenHeight - 200) / 2);
    EXPECT_EQ(rect.right - rect.left, 320);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    // The mask includes the styles that must be absent, so equality with WS_POPUP alone proves
    // there is no caption, border, sizing frame or system menu.
    EXPECT_EQ(result.splash.style & (WS_POPUP | WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU), WS_POPUP);
    EXPECT_EQ(result.splash.exStyle & (WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME), 0);
    EXPECT_EQ(result.splash.title, L"Please wait ...");
    // Up when main began (the VM is created just before): the natives find its window. The
    // watcher polls, so when it first saw the window says nothing of the order.
    std::vector<std::string> gets = logLinesStartingWith(result.log, "splash.get ");
    ASSERT_EQ(gets.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a test for the prefix. A
    // lookup that found no splash logs "splash.get null" instead.
    EXPECT_EQ(gets[0].rfind("splash.get object=", 0), 0u) << gets[0];

    ASSERT_TRUE(shot.valid()) << "no screenshot";
    struct Probe { int x, y; COLORREF colour; };
    // Four points lie 10 pixels inside the corners, and the last two in the middle of their 160 by
    // 100 quadrants, which would expose a picture that is shifted, scaled or flipped.
    const Probe probes[] = {
        {rect.left + 10, rect.top + 10, splashTopLeft},
        {rect.right - 10, rect.top + 10, splashTopRight},
        {rect.left + 10, rect.bottom - 10, splashBottomLeft},
        {rect.right - 10, rect.bottom - 10, splashBottomRight},
        {rect.left + 80, rect.top + 50, splashTopLeft},
        {rect.left + 240, rect.top + 150, splashBottomRight},
    };
    for (const Probe& probe : probes)
        EXPECT_TRUE(nearColour(shot.pixel(probe.x, probe.y), probe.colour))
            << "at " << probe.x << "," << probe.y << ": " << std::hex << shot.pixel(probe.x, probe.y);
    // Without this, a screen that had the quadrant's colour everywhere could pass for the splash.
    EXPECT_FALSE(nearColour(shot.pixel(rect.left - 5, rect.top + 10), splashTopLeft)) << "left of the window";
}

TEST_F(SplashTest, ABitmapWiderThanTheScreenStartsLeftOfIt)
{
    // On a screen 1024 wide the window spans the columns -3 to 1027, so three columns are cut off
    // on the left and four on the right.
    SplashRun result = run("sleep 1000", "nuv-splash-wide.exe");
    ASSERT_TRUE(result.splash.seen());
    // (1024 - 1031) / 2 truncates toward zero: -3, not -4.
    EXPECT_EQ(result.splash.rect.left, (GetSystemMetrics(SM_CXSCREEN) - 1031) / 2);
    EXPECT_EQ(result.splash.rect.right - result.splash.rect.left, 1031);
    EXPECT_EQ(result.splash.rect.top, (GetSystemMetrics(SM_CYSCREEN) - 64) / 2);
}

// Input as the user gives it, through the system's input queue to the foreground window.
void sendKey(WORD key, bool down)
{
    // Goes to whichever window is in the foreground, so the caller has to bring the splash there
    // first. Each press needs its release, or the key stays down for the system.
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

void clickAt(int x, int y, DWORD downFlag, DWORD upFlag)
{
    // The button events carry no position of their own and act where the cursor is, so it must be
    // moved first. Sending both in one call keeps other input from slipping between press and
    // release.
    SetCursorPos(x, y);
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = downFlag;
    inputs[1].mi.dwFlags = upFlag;
    SendInput(2, inputs, sizeof inputs[0]);
}

TEST_F(SplashTest, AKeyClosesItButClicksAndSystemKeysDoNot)
{
    DWORD keyAt = 0;
    bool clicked = false, stillShownAfterClicks = false;
    // autoClose -1 takes the timer out of play, leaving input as the thing that can close the
    // splash during the sleep. The callback works in two phases: clicks and Alt+F4 after 300 ms,
    // then a plain key after 1300 ms.
    SplashRun result = run("splash.autoClose -1;sleep 4000", "nuv-splash.exe", [&](DWORD, const SplashSighting& splash) {
        if (!splash.showing()) return;
        long shown = since(splash.firstSeen, GetTickCount());
        const RECT& rect = splash.rect;
        if (shown > 300 && !clicked) {
            clicked = true;
            SetForegroundWindow(splash.window);
            int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
            clickAt(x, y, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
            clickAt(x, y, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
            clickAt(x, y, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
            // With Alt held, F4 arrives as a system key message and not as WM_KEYDOWN. Alt must be
            // released before the later 'A', which would otherwise be a system key as well.
            sendKey(VK_MENU, true);  // Alt+F4
            sendKey(VK_F4, true);
            sendKey(VK_F4, false);
            sendKey(VK_MENU, false);
        }
        // Reaching this point means that the splash is still showing a second after the clicks,
        // since the callback returns early otherwise. A nonzero keyAt keeps the key from being
        // sent twice.
        if (clicked && shown > 1300 && !keyAt) {
            stillShownAfterClicks = true;
            keyAt = GetTickCount();
            sendKey('A', true);
            sendKey('A', false);
        }
    });
    ASSERT_TRUE(result.splash.seen());
    EXPECT_TRUE(stillShownAfterClicks);
    ASSERT_TRUE(keyAt);
    ASSERT_TRUE(result.splash.gone());
    EXPECT_LT(since(keyAt, result.splash.goneAt), 3000);
}

// When main returns the launcher closes the splash 750 ms later, unless the
// application arranged the close itself.
TEST_F(SplashTest, ClosesAsArrangedAfterMainReturns)
{
    struct Case {
        const char* name;
        const char* script;  // its tick marks the moment the times count from
        long earliest, latest;  // from the tick to the splash's close
    };
    // Each latest time is shorter than the process's remaining life after the tick: 4000 against a
    // shutdown of 4500, 4200 against a sleep of 4500, 3300 against 3500. A splash that vanished
    // only with its process would therefore be too late and fail.
    const Case cases[] = {
        // Generous bounds for loaded machines; the first time-out of 5000 ms must not apply. Each
        // script first leaves the splash up for a second, so that the watcher surely sees it.
        {"launcher's close after main", "sleep 1000;tick", 400, 4000},
        {"autoClose(5000), then autoClose(200)",
         "sleep 1000;splash.autoClose 5000;splash.autoClose 200;tick;sleep 4500", 0, 4200},
        {"autoClose(0)", "sleep 1000;splash.autoClose 0;tick;sleep 3500", 0, 3300},
        {"close()", "sleep 1000;splash.close;tick;sleep 3500", 0, 3300},
    };
    for (const Case& c : cases) {
        // Only the launcher's own close comes after main: the process must outlive it.
        destroyDelay = &c == cases ? 4500 : 0;
        SplashRun result = run(c.script);
        ASSERT_TRUE(result.splash.seen()) << c.name;
        ASSERT_TRUE(result.splash.gone()) << c.name;
        // Must come before the subtraction: a missing tick reads as 0 and would make the measured
        // time meaningless.
        ASSERT_TRUE(result.tick()) << c.name;
        long closed = since(result.tick(), result.splash.goneAt);
        EXPECT_GE(closed, c.earliest) << c.name;
        EXPECT_LE(closed, c.latest) << c.name;
    }
}

TEST_F(SplashTest, AutoCloseMinusOneKeepsItAfterMainUntilAKey)
{
    // A non-daemon thread keeps the process 3 s beyond main.
    classes = "app.Main:main,thread=3000;com.kestovan.nuv.SplashScreen";
    DWORD keyAt = 0;
    bool shownLongAfterMain = false;
    SplashRun result = run("splash.get;splash.autoClose -1;tick", "nuv-splash.exe",
                           [&](DWORD, const SplashSighting& splash) {
                               std::vector<std::string> ticks =
                                   logLinesStartingWith(readStubJvmLog(folder + "stub.log"), "tick=");
                               // The empty check has to precede the use of ticks[0], as early
                               // polls find no tick in the log yet.
                               if (ticks.empty() || !splash.showing() || keyAt) return;
                               DWORD mainReturned = std::strtoul(ticks[0].c_str() + 5, nullptr, 10);
                               // 1800 ms is well past the launcher's own close at 750 ms and still
                               // within the 3000 ms for which the thread holds the process.
                               if (since(mainReturned, GetTickCount()) < 1800) return;
                               shownLongAfterMain = true;
                               keyAt = GetTickCount();
                               // Posted straight to the window's queue, so it works whether or not
                               // the splash is in the foreground.
                               PostMessageA(splash.window, WM_KEYDOWN, VK_SPACE, 1);
                           });
    EXPECT_TRUE(shownLongAfterMain);
    ASSERT_TRUE(result.splash.gone());
    EXPECT_LT(since(keyAt, result.splash.goneAt), 3000);
}

TEST_F(SplashTest, GetSplashScreenGivesNewObjectsWhileItShowsAndNullAfter)
{
    // The sleep of 3000 lets the window go before the third lookup. The last two calls run with no
    // splash at all, and the checks in run cover them.
    SplashRun result =
        run("sleep 1000;splash.get;splash.get;splash.close;sleep 3000;splash.get;splash.autoClose 10;splash.close");
    std::vector<std::string> gets = logLinesStartingWith(result.log, "splash.get ");
    ASSERT_EQ(gets.size(), 3u);
    EXPECT_EQ(gets[0].rfind("splash.get object=", 0), 0u) << gets[0];
    EXPECT_EQ(gets[1].rfind("splash.get object=", 0), 0u) << gets[1];
    EXPECT_NE(gets[0], gets[1]);
    EXPECT_EQ(gets[2], "splash.get null");
    EXPECT_TRUE(result.splash.gone());
}

TEST_F(SplashTest, ALaunchErrorBoxIsOwnedByTheSplashWhichClosesAfterIt)
{
    destroyDelay = 2500;
    // The configuration ends in a line break, so another line can simply be appended. No launcher
    // meets a minimum of 99.0 with a VM that reports 17.0.
    SplashRun result = run("", "nuv-splash.exe", nullptr, std::string(configuration) + "minjre 99.0\r\n");
    ASSERT_EQ(result.result.boxes.size(), 1u);
    const SeenMessageBox& box = result.result.boxes[0];
    EXPECT_EQ(box.text, L"Java virtual machine version 17.0 is too low, require 99.0 or higher.");
    EXPECT_EQ(box.ownerClass, L"VODEVUDEZ");
    ASSERT_TRUE(result.splash.seen());
    ASSERT_TRUE(result.splash.gone());
    long closed = since(box.dismissedAt, result.splash.goneAt);
    // A negative value would mean that the splash went away before the box it owns was dismissed.
    EXPECT_GE(closed, 0);
    EXPECT_LE(closed, 3000);
}

int threadCount(DWORD processId)
{
    // A thread snapshot covers the whole system whatever process id is passed, hence the
    // comparison with the owner below.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry = {};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == processId) ++count;
    CloseHandle(snapshot);
    return count;
}

TEST_F(SplashTest, WithoutABitmapThereIsNoSplashThreadOrWindow)
{
    // The same application with and without the bitmap, counted while main sleeps.
    int threads[2] = {0, 0};
    const std::string launchers[] = {"nuv-splash.exe", builtLauncherName()};
    SplashRun results[2];
    for (int i = 0; i < 2; ++i) {
        results[i] = run("splash.get;sleep 800;splash.autoClose 100;splash.close", launchers[i],
                         [&](DWORD processId, const SplashSighting&) {
                             std::vector<std::string> log = readStubJvmLog(folder + "stub.log");
                             if (!logHasLine(log, "script sleep 800") || logHasLine(log, "script splash.autoClose 100"))
                                 return;
                             int count = threadCount(processId);
                             if (count > threads[i]) threads[i] = count;
                         });
    }
    EXPECT_TRUE(results[0].splash.seen());
    EXPECT_FALSE(results[1].splash.seen());
    EXPECT_TRUE(logHasLine(results[1].log, "splash.get null"));
    EXPECT_GT(threads[1], 0);
    EXPECT_EQ(threads[1], threads[0] - 1) << "with the bitmap: " << threads[0] << ", without: " << threads[1];
}

}  // namespace
