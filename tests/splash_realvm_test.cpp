// The SplashScreen class on a real Java VM: real bytecode loads the launcher
// through "nuv.app.path" and calls its exported natives.
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "splash_watch.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Appends the splashapp archive to a copy of a launcher, runs it and checks what the Java side
// prints against what a watcher sees of the window. RealVmSplash::launch does the whole run and
// returns a SplashLaunch. SetUp must have filled the options first, because launch reads the
// output from options.outputPath.
struct SplashLaunch {
    ProcessResult result;
    SplashSighting splash;
    std::vector<std::string> output;

    bool printed(const std::string& line) const
    {
        // Whole lines are compared, so "shown=true" does not match a line with more text around
        // it.
        return std::find(output.begin(), output.end(), line) != output.end();
    }
};

class RealVmSplash : public ::testing::Test {
protected:
    void SetUp() override
    {
        NUV_REQUIRE_REAL_VM();
        folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        options.removeEnvironment = machineLaunchVariables;
        options.outputPath = folder + "output.txt";
        options.workingDirectory = folder;
    }

    SplashLaunch launch(const std::string& mode, const std::string& launcher = "nuv-splash.exe")
    {
        std::string app = folder + "app.exe";
        std::string executable = readFile(binFolder() + launcher);
        // The archive starts right behind the launcher's bytes, so it is given their number as its
        // offset in app.exe.
        writeFile(app, executable + relocatedArchive(readFile(javaTestApp("splash")), executable.size(),
                                                     "jvmdll " + realJvmPath() + "\r\nmainclass splashapp.Main\r\n"));
        options.commandTail = mode;
        SplashWatcher watcher;
        // Refers to the local watcher while options lives on with the fixture, so each launch has
        // to install its own callback before runProcess.
        options.onPoll = [&](DWORD processId) { watcher.poll(processId); };
        SplashLaunch run;
        run.result = runProcess(app, options);
        run.splash = watcher.sighting();
        run.output = readLines(options.outputPath);
        // EXPECT, not ASSERT: a fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(run.result.exited);
        EXPECT_TRUE(run.result.boxes.empty());
        EXPECT_TRUE(run.printed("main end"));
        return run;
    }

    std::string folder;
    ProcessOptions options;
};

TEST_F(RealVmSplash, GetSplashScreenGivesDistinctObjectsAndCloseClosesIt)
{
    SplashLaunch run = launch("close");
    EXPECT_TRUE(run.printed("shown=true"));
    EXPECT_TRUE(run.printed("distinct=true"));
    EXPECT_TRUE(run.printed("after-close=null"));
    EXPECT_TRUE(run.splash.gone());
}

TEST_F(RealVmSplash, TheLastAutoCloseDecides)
{
    SplashLaunch run = launch("autoClose");
    EXPECT_TRUE(run.printed("shown=true"));
    // Closed by the 200 ms arrangement while main still ran, not after 5 s.
    EXPECT_TRUE(run.printed("after-autoClose=null"));
}

TEST_F(RealVmSplash, AutoCloseMinusOneKeepsItAfterMain)
{
    SplashLaunch run = launch("keep");
    EXPECT_TRUE(run.printed("shown=true"));
    EXPECT_TRUE(run.printed("still-shown=true"));
}

TEST_F(RealVmSplash, WithoutABitmapThereIsNoSplashScreen)
{
    SplashLaunch run = launch("", builtLauncherName());
    EXPECT_TRUE(run.printed("shown=false"));
    EXPECT_FALSE(run.splash.seen());
}

}  // namespace
