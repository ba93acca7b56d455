// End to end: application files built from nuvc.exe, the console launcher, started under Wine
// against the stand-in runtime with their standard streams on files, as a script redirects them.
#include "launcher_file.h"
#include "process_runner.h"
#include "splash_watch.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char runtimeLine[] = "jvmdll runtime\\bin\\client\\jvm.dll\r\n";

struct ConsoleRun {
    ProcessResult result;
    std::vector<std::string> output;
    std::vector<std::string> error;
    std::vector<std::string> log;
    // Visible top-level windows the program showed, of any kind.
    int windowsSeen = 0;
};

BOOL CALLBACK countVisibleWindow(HWND window, LPARAM found)
{
    auto* seen = reinterpret_cast<std::pair<DWORD, int>*>(found);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == seen->first && IsWindowVisible(window)) ++seen->second;
    return TRUE;
}

class ConsoleLaunch : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        makeFolders(folder + "runtime\\bin\\client\\");
        copyFileTo(stubJvmPath(), folder + "runtime\\bin\\client\\jvm.dll");
        app = folder + "app.exe";
        options.removeEnvironment = machineLaunchVariables;
        options.outputPath = folder + "out.txt";
        options.errorPath = folder + "err.txt";
        options.inputPath = folder + "in.txt";
        writeFile(options.inputPath, "");
        options.onPoll = [this](DWORD processId) {
            std::pair<DWORD, int> seen(processId, 0);
            EnumWindows(countVisibleWindow, reinterpret_cast<LPARAM>(&seen));
            windowsSeen = std::max(windowsSeen, seen.second);
        };
    }

    // The console launcher with `comment`, the stand-in running `classes` and `script`.
    ConsoleRun launch(const std::string& comment, const std::string& classes = "app.Main:main",
                      const std::string& script = "", const std::string& launcher = builtConsoleLauncherName())
    {
        std::string executable = readFile(binFolder() + launcher);
        writeFile(app, executable + zipArchive(comment, {"app/Main.class"}, executable.size()));
        DeleteFileA((folder + "stub.log").c_str());
        options.setEnvironment = {{STUBJVM_LOG_VARIABLE, folder + "stub.log"},
                                  {STUBJVM_CLASSES_VARIABLE, classes},
                                  {STUBJVM_SCRIPT_VARIABLE, script}};
        for (const auto& setting : extraEnvironment) options.setEnvironment.push_back(setting);
        windowsSeen = 0;
        ConsoleRun run;
        run.result = runProcess(app, options);
        run.output = readLines(options.outputPath);
        run.error = readLines(options.errorPath);
        run.log = readStubJvmLog(folder + "stub.log");
        run.windowsSeen = windowsSeen;
        EXPECT_TRUE(run.result.exited);
        EXPECT_TRUE(logLinesStartingWith(run.log, "violation").empty());
        return run;
    }

    std::string folder;
    std::string app;
    ProcessOptions options;
    std::vector<std::pair<std::string, std::string>> extraEnvironment;
    int windowsSeen = 0;
};

TEST_F(ConsoleLaunch, StandardStreamsAreTheCallers)
{
    writeFile(options.inputPath, "typed at the prompt\r\nsecond line\r\n");
    ConsoleRun run = launch(std::string(runtimeLine) + "mainclass app.Main\r\n", "app.Main:main",
                            "out to_standard_output;err to_standard_error;echo;echo;echo");
    EXPECT_EQ(run.result.exitCode, 0u);
    std::vector<std::string> output = {"to standard output", "read typed at the prompt", "read second line", "read "};
    EXPECT_EQ(run.output, output);
    EXPECT_EQ(run.error, std::vector<std::string>{"to standard error"});
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_EQ(run.windowsSeen, 0) << "a program without a splash bitmap shows no window";
}

TEST_F(ConsoleLaunch, ExitStatusIsJavas)
{
    struct Case {
        const char* what;
        const char* classes;
        const char* script;
        const char* exitKind;
        unsigned long status;
    };
    const Case cases[] = {
        {"main returns", "app.Main:main", "", "hook", 0},
        {"main returns, a thread outlives it", "app.Main:main,thread=300", "", "hook", 0},
        {"System.exit through the exit hook", "app.Main:main", "exit 7", "hook", 7},
        {"System.exit through the C runtime", "app.Main:main", "exit 9", "crt", 9},
        {"main throws", "app.Main:main,throws", "", "hook", 1},
        {"main throws, a thread outlives it", "app.Main:main,throws,thread=300", "", "hook", 1},
    };
    for (const Case& c : cases) {
        extraEnvironment = {{STUBJVM_EXIT_VARIABLE, c.exitKind}};
        ConsoleRun run = launch(std::string(runtimeLine) + "mainclass app.Main\r\n", c.classes, c.script);
        EXPECT_EQ(run.result.exitCode, c.status) << c.what;
        EXPECT_TRUE(run.result.boxes.empty()) << c.what;
        bool threaded = std::string(c.classes).find("thread=") != std::string::npos;
        // The status comes once the VM has waited for the thread.
        if (threaded) {
            EXPECT_TRUE(logHasLine(run.log, "thread-end app/Main")) << c.what;
        }
    }
    ConsoleRun thrown = launch(std::string(runtimeLine) + "mainclass app.Main\r\n", "app.Main:main,throws");
    EXPECT_NE(std::find(thrown.error.begin(), thrown.error.end(),
                        "Exception in thread \"main\" java.lang.RuntimeException: thrown by app.Main.main"),
              thrown.error.end());
}

// Each failure is its message, alone on the last line of standard error, with status 1 and no box.
TEST_F(ConsoleLaunch, ALaunchFailureIsOneLineOnStandardError)
{
    copyFileTo(stubJvmNoExportPath(), folder + "runtime\\bin\\client\\noexport.dll");
    struct Case {
        const char* comment;
        const char* classes;
        const char* createResult;
        const char* line;
    };
    const Case cases[] = {
        {"jvmdll missing\\jvm.dll\r\njre_order c\r\nmainclass app.Main\r\n", "app.Main:main", "0",
         "Java Runtime Environment not found."},
        {"jvmdll runtime\\bin\\client\\noexport.dll\r\njre_order c\r\nmainclass app.Main\r\n", "app.Main:main", "0",
         "Java Runtime Environment not valid."},
        {"jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n", "app.Main:main", "-1",
         "Java Virtual Machine starts failed."},
        {"jvmdll runtime\\bin\\client\\jvm.dll\r\nminjre 99.1\r\nmainclass app.Main\r\n", "app.Main:main", "0",
         "Java virtual machine version 17.0 is too low, require 99.1 or higher."},
        {"jvmdll runtime\\bin\\client\\jvm.dll\r\nminjre latest\r\nmainclass app.Main\r\n", "app.Main:main", "0",
         "The minjre setting is not a version number."},
        {"jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Other\r\n", "app.Main:main", "0",
         "The main startup class could not be found."},
        {"jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n", "app.Main", "0",
         "The main startup class is not valid, main method missing."},
        {"jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n", "app.Main:main,needs=lib/Gone", "0",
         "The main startup class could not be loaded: java.lang.NoClassDefFoundError: lib/Gone"},
    };
    for (const Case& c : cases) {
        extraEnvironment = {{STUBJVM_CREATE_RESULT_VARIABLE, c.createResult}};
        ConsoleRun run = launch(c.comment, c.classes);
        EXPECT_EQ(run.result.exitCode, 1u) << c.line;
        EXPECT_TRUE(run.result.boxes.empty()) << c.line;
        ASSERT_FALSE(run.error.empty()) << c.line;
        EXPECT_EQ(run.error.back(), c.line);
        EXPECT_EQ(std::count(run.error.begin(), run.error.end(), c.line), 1) << c.line;
        EXPECT_TRUE(run.output.empty()) << c.line;
        EXPECT_EQ(run.windowsSeen, 0) << c.line;
    }
}

// Nothing before the VM needs a window library: user32 and the rest load only for a splash, a
// tray or a box.
TEST_F(ConsoleLaunch, ARuntimeNotFoundLoadsNoWindowLibrary)
{
    options.recordLibraries = true;
    ConsoleRun run = launch("jvmdll missing\\jvm.dll\r\njre_order c\r\nmainclass app.Main\r\n");
    EXPECT_EQ(run.result.exitCode, 1u);
    EXPECT_EQ(run.error, std::vector<std::string>{"Java Runtime Environment not found."});
    EXPECT_TRUE(run.result.loaded("kernel32.dll")) << "nothing recorded";
    for (const std::string& library : windowLibraries) EXPECT_FALSE(run.result.loaded(library)) << library;
}

// The same program in nuv.exe: the box, and status 0 whatever happened.
TEST_F(ConsoleLaunch, TheWindowedLauncherKeepsItsBoxAndStatusZero)
{
    struct Case { const char* comment; const char* classes; size_t boxes; };
    const Case cases[] = {
        {"jvmdll missing\\jvm.dll\r\njre_order c\r\nmainclass app.Main\r\n", "app.Main:main", 1},
        {"jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n", "app.Main:main,throws", 0},
    };
    for (const Case& c : cases) {
        ConsoleRun run = launch(c.comment, c.classes, "", builtLauncherName());
        EXPECT_EQ(run.result.exitCode, 0u) << c.comment;
        EXPECT_EQ(run.result.boxes.size(), c.boxes) << c.comment;
        EXPECT_EQ(std::count(run.error.begin(), run.error.end(), "Java Runtime Environment not found."), 0);
    }
}

TEST_F(ConsoleLaunch, TheSplashShowsAsInTheWindowedLauncher)
{
    SplashWatcher watcher;
    options.onPoll = [&](DWORD processId) { watcher.poll(processId); };
    ConsoleRun run = launch(std::string(runtimeLine) + "mainclass app.Main\r\n", "app.Main:main", "sleep 1500",
                            "nuvc-splash.exe");
    EXPECT_EQ(run.result.exitCode, 0u);
    EXPECT_TRUE(watcher.sighting().seen());
    EXPECT_EQ(watcher.sighting().rect.right - watcher.sighting().rect.left, 320);
    EXPECT_EQ(watcher.sighting().title, L"Please wait ...");
}

}  // namespace
