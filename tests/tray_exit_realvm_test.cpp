// The end of a tray application on a real Java VM: main returns while the shell floods the
// icons with mouse moves, or the application calls System.exit. This process plays the shell's
// tray. Each end is run many times: a race shows only now and then.
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "shell_tray_observer.h"
#include "test_files.h"
#include "tray_exit_checks.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

namespace {

const int floodRuns = 20;
const int exitRuns = 3;

bool printed(const std::string& path, const std::string& line)
{
    for (const std::string& each : readLines(path))
        if (each == line) return true;
    return false;
}

bool waitForOutput(const std::string& path, const std::string& line, DWORD milliseconds)
{
    for (DWORD waited = 0; !printed(path, line); waited += 20, Sleep(20))
        if (waited >= milliseconds) return false;
    return true;
}

class TrayExitRealVm : public ::testing::Test {
protected:
    void SetUp() override
    {
        NUV_REQUIRE_REAL_VM();
        ASSERT_TRUE(observer.receivesNotifications());
        for (const char* mainClass : {"Flood", "Exit"})
            writeLauncherFileWithJar(folder + mainClass + ".exe",
                                     "jvmdll " + realJvmPath() + "\r\nmainclass tray." + mainClass + "\r\n",
                                     javaTestApp("trayapp"));
        observer.startFlood(10);
    }
    void TearDown() override { observer.stopFlood(); }

    // Starts the application with `mainClass` and the arguments, its output in `output`.
    std::future<ProcessResult> start(const std::string& mainClass, const std::string& arguments,
                                     const std::string& output)
    {
        std::string program = folder + mainClass + ".exe";
        ProcessOptions options;
        options.removeEnvironment = machineLaunchVariables;
        options.commandTail = arguments;
        options.outputPath = output;
        options.workingDirectory = folder;
        return std::async(std::launch::async, [=] { return runProcess(program, options); });
    }

    ShellTrayObserver observer;
    std::string folder = scratchFolder("tray_exit_realvm");
};

TEST_F(TrayExitRealVm, MainReturnsWhileTheShellFloodsTheIconsAndTheProcessEndsCleanEveryTime)
{
    struct Case {
        const char* mode;
        bool livesOn;  // a non-daemon thread outlives main until the menu item is chosen
    };
    const Case cases[] = {{"returns", false}, {"lives", true}};
    for (const Case& c : cases) {
        for (int run = 0; run < floodRuns; ++run) {
            SCOPED_TRACE(std::string(c.mode) + ", run " + std::to_string(run));
            observer.clear();
            std::string output = folder + "flood-" + c.mode + std::to_string(run) + ".txt";
            auto running = start("Flood", c.mode, output);
            if (c.livesOn) {
                EXPECT_TRUE(waitForOutput(output, "main returns", 30000)) << readFile(output);
                // Mouse moves while main is in DestroyJavaVM, queued before the menu's command.
                size_t moves = observer.floodCount();
                while (observer.floodCount() < moves + 30) Sleep(10);
                PostMessageA(firstTrayWindow(observer.notifications()), WM_COMMAND, 50007, 0);
            }
            ProcessResult result = running.get();
            ASSERT_TRUE(result.exited) << readFile(output);
            ASSERT_EQ(result.exitCode, 0u) << readFile(output);
            auto calls = observer.notifications();
            ASSERT_TRUE(firstTrayWindow(calls)) << readFile(output);
            ASSERT_EQ(iconsLeftShown(calls, firstTrayWindow(calls)), "") << readFile(output);
            if (c.livesOn) {
                ASSERT_TRUE(printed(output, "chosen true moves after main some")) << readFile(output);
            }
        }
    }
}

TEST_F(TrayExitRealVm, SystemExitRemovesTheIconsAndKeepsTheApplicationsStatus)
{
    struct Case {
        const char* arguments;
        // The menu item's callback exits, with main in DestroyJavaVM, once this line is printed;
        // null: main exits.
        const char* callbackAfter;
        unsigned status;
    };
    // "later": the tray is first used after main has returned.
    const Case cases[] = {{"main 3", nullptr, 3}, {"callback", "main returns", 5}, {"later", "ready later", 6}};
    for (const Case& c : cases) {
        for (int run = 0; run < exitRuns; ++run) {
            SCOPED_TRACE(std::string(c.arguments) + ", run " + std::to_string(run));
            observer.clear();
            std::string output = folder + "exit-" + std::to_string(c.status) + "-" + std::to_string(run) + ".txt";
            auto running = start("Exit", c.arguments, output);
            if (c.callbackAfter) {
                EXPECT_TRUE(waitForOutput(output, c.callbackAfter, 30000)) << readFile(output);
                Sleep(200);
                PostMessageA(firstTrayWindow(observer.notifications()), WM_COMMAND, 50000 + c.status, 0);
            }
            ProcessResult result = running.get();
            ASSERT_TRUE(result.exited) << readFile(output);
            EXPECT_EQ(result.exitCode, c.status) << readFile(output);
            auto calls = observer.notifications();
            ASSERT_TRUE(firstTrayWindow(calls)) << readFile(output);
            EXPECT_EQ(iconsLeftShown(calls, firstTrayWindow(calls)), "") << readFile(output);
        }
    }
}

}  // namespace
