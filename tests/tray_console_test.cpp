// End to end: a console tool in nuvc.exe shows a tray icon as one in nuv.exe does; this process
// plays the shell's tray.
#include "launcher_file.h"
#include "process_runner.h"
#include "shell_tray_observer.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TrayConsole, AConsoleToolShowsItsIconAndItGoesWithTheExitStatus)
{
    ShellTrayObserver observer;
    ASSERT_TRUE(observer.receivesNotifications());
    std::string folder = scratchFolder("tray_console");
    makeFolders(folder + "runtime\\bin\\client\\");
    copyFileTo(stubJvmPath(), folder + "runtime\\bin\\client\\jvm.dll");
    writeConsoleLauncherFile(folder + "app.exe", "jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n",
                             {"app/Main.class", "com/kestovan/nuv/SystemTray.class"});
    ProcessOptions options;
    options.removeEnvironment = machineLaunchVariables;
    options.outputPath = folder + "output.txt";
    options.setEnvironment = {
        {"STUBJVM_LOG", folder + "stub.log"},
        {"STUBJVM_CLASSES", "app.Main:main;com.kestovan.nuv.SystemTray"},
        {"STUBJVM_SCRIPT", "tray.new tool 1 working null null 0;tray.show tool;out shown;exit 3"},
    };
    ProcessResult result = runProcess(folder + "app.exe", options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 3u);
    EXPECT_EQ(readLines(options.outputPath), std::vector<std::string>{"shown"});

    auto seen = observer.notifications();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(seen[0].tip, L"working");
    EXPECT_TRUE(seen[0].hasIcon);
    EXPECT_EQ(seen[1].message, static_cast<DWORD>(NIM_DELETE)) << "System.exit takes the icon out of the tray";
    EXPECT_TRUE(logLinesStartingWith(readStubJvmLog(folder + "stub.log"), "violation").empty());
}

}  // namespace
