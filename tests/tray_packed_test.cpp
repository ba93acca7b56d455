// End to end: a program packed by nuvpack.jar at build time (bin/packed/tray.exe, carrying the
// launcher's own icon file as icon resource 7), started under Wine; this process plays the
// shell's tray. The application shows icons by id, as it names the icons it was packed with.
#include "process_runner.h"
#include "shell_tray_observer.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

TEST(TrayPacked, AnIconPackedUnderAnIdIsTheOneTheApplicationShowsByThatId)
{
    ShellTrayObserver observer;
    ASSERT_TRUE(observer.receivesNotifications());
    std::string folder = scratchFolder("packed_tray");
    makeFolders(folder + "runtime\\bin\\client\\");
    copyFileTo(stubJvmPath(), folder + "runtime\\bin\\client\\jvm.dll");
    copyFileTo(binFolder() + "packed\\tray.exe", folder + "app.exe");
    std::string log = folder + "stub.log";
    ProcessOptions options;
    options.removeEnvironment = machineLaunchVariables;
    // The support classes come from the program's archive, where nuvpack put them.
    options.setEnvironment = {
        {"STUBJVM_LOG", log},
        {"STUBJVM_CLASSES", "demo.Hello:main;com.kestovan.nuv.SystemTray;com.kestovan.nuv.SystemTrayMenu;"
                            "com.kestovan.nuv.SystemTrayCallback"},
        {"STUBJVM_SCRIPT", "tray.new packed 7 packed null null 0;tray.new absent 8 absent null null 0;"
                           "tray.show packed;tray.show absent;sleep 500"},
    };
    auto run = std::async(std::launch::async, [&] { return runProcess(folder + "app.exe", options); });

    ASSERT_TRUE(observer.waitForCount(2, 20000)) << "the icons did not reach the shell";
    ProcessResult result = run.get();
    ASSERT_TRUE(result.exited);
    auto added = observer.notifications();
    EXPECT_EQ(added[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(added[0].tip, L"packed");
    EXPECT_TRUE(added[0].hasIcon) << "icon 7 loads from the packed resources";
    EXPECT_EQ(added[1].tip, L"absent");
    EXPECT_FALSE(added[1].hasIcon) << "there is no icon 8";
    EXPECT_TRUE(logLinesStartingWith(readStubJvmLog(log), "violation").empty());
}

}  // namespace
