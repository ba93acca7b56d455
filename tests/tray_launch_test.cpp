// End to end: a scripted application in nuv.exe under Wine builds icons and a menu through the
// exported natives; this process plays the shell's tray and the user.
#include "launcher_file.h"
#include "process_runner.h"
#include "shell_tray_observer.h"
#include "stub_jvm.h"
#include "test_files.h"
#include "trace_reader.h"
#include "tray_driver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace {

// Runs a launcher executable whose stub VM follows a script, while this process records what the
// shell would get and posts what a user would cause. Instructions go out in environment variables;
// results come back as notifications at the observer and as lines in the stub's log. Order
// matters: the tray window is known only from the icons' notifications, the messages must be
// posted while the script sleeps, and the log is judged once the process has ended.
const char supportClasses[] = "com.kestovan.nuv.SystemTray;com.kestovan.nuv.SystemTrayMenu;"
                              "com.kestovan.nuv.SystemTrayCallback";

// Gives the first match, or an empty string when no line matches, so comparing with "" tells
// whether the line exists.
std::string lineStartingWith(const std::vector<std::string>& log, const std::string& prefix)
{
    auto lines = logLinesStartingWith(log, prefix);
    return lines.empty() ? std::string() : lines.front();
}

TEST(TrayLaunch, IconsMenusAndCallbacksWorkInTheLauncherAndShutdownRemovesTheIconsLeftShown)
{
    ShellTrayObserver observer;
    ASSERT_TRUE(observer.receivesNotifications());
    std::string folder = scratchFolder("tray_launch");
    makeFolders(folder + "runtime\\bin\\client\\");
    copyFileTo(stubJvmPath(), folder + "runtime\\bin\\client\\jvm.dll");
    std::string log = folder + "stub.log";
    writeLauncherFile(folder + "app.exe", "jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n",
                      {"app/Main.class", "com/kestovan/nuv/SystemTray.class", "com/kestovan/nuv/SystemTrayMenu.class",
                       "com/kestovan/nuv/SystemTrayCallback.class"});
    ProcessOptions options;
    options.removeEnvironment = machineLaunchVariables;
    // A semicolon ends a script step, and an underscore in a text stands for a space: a_balloon
    // arrives as "a balloon". The closing sleep keeps the VM up for the messages posted below.
    options.setEnvironment = {
        {"STUBJVM_LOG", log},
        {"STUBJVM_CLASSES", std::string("app.Main:main;") + supportClasses},
        {"STUBJVM_SCRIPT", "tray.callback nuvtest.RecordingCallback;"
                           "tray.new plain 1 first null null 0;"
                           "tray.new balloon 1 second a_balloon its_title 1;"
                           "tray.show plain;tray.show balloon;"
                           "menu.new menu;menu.append menu Open 7;menu.separator menu;"
                           "tray.new gone 2 third null null 0;tray.show gone;tray.change gone 0 changed null null -1;"
                           "tray.hide gone;tray.finalize gone;"
                           "menu.new sub;menu.append sub Inner 1;menu.submenu menu More sub;menu.finalize sub;"
                           "sleep 3000"},
    };
    // This thread must act while the program runs, so another one waits for it. The future waits
    // in its destructor, so even a failed ASSERT cannot destroy folder and options while that
    // thread uses them.
    auto run = std::async(std::launch::async, [&] { return runProcess(folder + "app.exe", options); });

    // Five calls: one add for each of the three icons, then the change and the removal of gone.
    ASSERT_TRUE(observer.waitForCount(5, 20000)) << "the icons did not reach the shell";
    auto added = observer.notifications();
    EXPECT_EQ(added[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(added[0].id, 1u);
    EXPECT_EQ(added[0].tip, L"first");
    EXPECT_TRUE(added[0].hasIcon);
    EXPECT_EQ(added[1].id, 2u);
    EXPECT_EQ(added[1].info, L"a balloon");
    EXPECT_EQ(added[1].infoTitle, L"its title");
    HWND trayWindow = added[0].window;
    DWORD owner = 0;
    GetWindowThreadProcessId(trayWindow, &owner);
    ASSERT_EQ(trayWindow, findTrayWindow(owner)) << "the icons name the launcher's tray window";

    // A right click on the first icon, then a menu command, as the shell and the menu send them.
    PostMessageA(trayWindow, 1124, 1, 517);
    PostMessageA(trayWindow, WM_COMMAND, 50007, 0);
    ASSERT_TRUE(waitForLogLine(log, "OnMenuCommand "));
    ProcessResult result = run.get();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0u);

    auto lines = readStubJvmLog(log);
    // 21 and 22 are the lengths of the two prefixes; what is left is the object's serial number.
    std::string callback = lineStartingWith(lines, "tray.callback object=").substr(21);
    std::string plain = lineStartingWith(lines, "tray.new plain object=").substr(22);
    EXPECT_NE(lineStartingWith(lines, "OnMouseClick callback=#" + callback + " tray=#" + plain + " message=517 "), "");
    EXPECT_NE(lineStartingWith(lines, "OnMenuCommand callback=#" + callback + " id=7 "), "");
    EXPECT_TRUE(logLinesStartingWith(lines, "violation").empty());
    EXPECT_TRUE(logHasLine(lines, "destroy leaked-local-refs=0 global-refs=3 pinned-strings=0"))
        << "the callback and the two shown icons stay pinned until the end";

    // gone was created third, so its id is 3: add, modify, delete.
    auto third = observer.forIcon(trayWindow, 3);
    ASSERT_EQ(third.size(), 3u);
    EXPECT_EQ(third[1].message, static_cast<DWORD>(NIM_MODIFY));
    EXPECT_EQ(third[1].tip, L"changed");
    EXPECT_EQ(third[2].message, static_cast<DWORD>(NIM_DELETE));

    // After the VM the launcher took the icons the application left shown out of the tray.
    auto all = observer.notifications();
    // The five calls from before, then one removal for each icon left shown, id 2 ahead of id 1.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[5].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(all[5].id, 2u);
    EXPECT_EQ(all[6].message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(all[6].id, 1u);
}

TEST(TrayLaunch, AProgramThatNeverUsesTheTrayMakesNoTrayThreadOrWindow)
{
    std::string folder = scratchFolder("tray_unused");
    makeFolders(folder + "runtime\\bin\\client\\");
    copyFileTo(stubJvmPath(), folder + "runtime\\bin\\client\\jvm.dll");
    std::string trace = folder + "trace.txt";
    writeLauncherFile(folder + "app.exe", "jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n",
                      {"app/Main.class"});
    ProcessOptions options;
    options.removeEnvironment = machineLaunchVariables;
    options.setEnvironment = {
        {"STUBJVM_LOG", folder + "stub.log"},
        {"STUBJVM_CLASSES", "app.Main:main"},
        {"STUBJVM_SCRIPT", "sleep 1500"},
        {"NUV_TRACE", trace},
    };
    auto run = std::async(std::launch::async, [&] { return runProcess(folder + "app.exe", options); });
    // The tray tests run one at a time: any tray window now would be the launcher's.
    bool windowSeen = false;
    while (run.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        windowSeen = windowSeen || FindWindowExA(nullptr, nullptr, "DEVEZAZODE", nullptr);
    ProcessResult result = run.get();
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_FALSE(windowSeen);

    auto lines = readTrace(trace);
    for (const TraceLine& line : lines) EXPECT_NE(line.thread, "tray") << line.fact;
    expectInOrder(facts(lines), {"main  returned", "jvm  DestroyJavaVM returned 0", "exit  status 0"}, "the launch");
    EXPECT_TRUE(logLinesStartingWith(readStubJvmLog(folder + "stub.log"), "violation").empty());
}

}  // namespace
