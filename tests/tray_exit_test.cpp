// The end of a tray application in nuv.exe under Wine, on the stand-in runtime: main returns
// while the shell floods the icons with mouse moves (on a JNI 1.2 runtime too), or the
// application calls System.exit.
// This process plays the shell's tray. Each end is run many times: a race shows only now and then.
#include "launcher_file.h"
#include "process_runner.h"
#include "shell_tray_observer.h"
#include "stub_jvm.h"
#include "test_files.h"
#include "tray_exit_checks.h"
#include "tray_driver.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

const char supportClasses[] = "com.kestovan.nuv.SystemTray;com.kestovan.nuv.SystemTrayMenu;"
                              "com.kestovan.nuv.SystemTrayCallback";
const int floodRuns = 25;
const int exitRuns = 3;

class TrayExitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(observer.receivesNotifications());
        makeFolders(folder + "runtime\\bin\\client\\");
        copyFileTo(stubJvmPath(), folder + "runtime\\bin\\client\\jvm.dll");
        writeLauncherFile(folder + "app.exe", "jvmdll runtime\\bin\\client\\jvm.dll\r\nmainclass app.Main\r\n",
                          {"app/Main.class", "com/kestovan/nuv/SystemTray.class", "com/kestovan/nuv/SystemTrayMenu.class",
                           "com/kestovan/nuv/SystemTrayCallback.class"});
        observer.startFlood(10);
    }
    void TearDown() override { observer.stopFlood(); }

    ProcessOptions options(const std::string& log, const std::string& mainClass, const std::string& script,
                           const std::string& exitKind = "hook", const char* jniVersion = nullptr) const
    {
        ProcessOptions options;
        options.removeEnvironment = machineLaunchVariables;
        options.setEnvironment = {
            {"STUBJVM_LOG", log},
            {"STUBJVM_CLASSES", mainClass + ";" + supportClasses},
            {"STUBJVM_SCRIPT", script},
            // The VM's own shutdown takes a while: an attach in that time is caught.
            {"STUBJVM_DESTROY_DELAY", "50"},
            {"STUBJVM_EXIT", exitKind},
        };
        if (jniVersion) options.setEnvironment.push_back({"STUBJVM_JNI_VERSION", jniVersion});
        return options;
    }

    ShellTrayObserver observer;
    std::string folder = scratchFolder("tray_exit");
};

// Index of the first line that starts with `prefix`, or the log's size.
size_t firstLine(const std::vector<std::string>& log, const std::string& prefix, size_t from = 0)
{
    for (size_t i = from; i < log.size(); ++i)
        if (log[i].compare(0, prefix.size(), prefix) == 0) return i;
    return log.size();
}

TEST_F(TrayExitTest, MainReturnsWhileTheShellFloodsTheIconsAndTheProcessEndsCleanEveryTime)
{
    struct Case {
        const char* name;
        std::string mainClass;
        bool livesOn;
        const char* jniVersion;  // null: the default, which attaches daemons
    };
    // "lives on": a non-daemon thread outlives main, and the callbacks go on meanwhile, but
    // on a JNI 1.2 runtime they end with main.
    const Case cases[] = {
        {"main ends the application", "app.Main:main", false, nullptr},
        {"a thread lives on", "app.Main:main,thread=1000", true, nullptr},
        {"JNI 1.2, main ends the application", "app.Main:main", false, "1.2"},
        {"JNI 1.2, a thread lives on", "app.Main:main,thread=1000", true, "1.2"},
    };
    const std::string script = "tray.callback nuvtest.RecordingCallback;"
                               "tray.new a 1 a null null 0;tray.new b 1 b null null 0;tray.new c 1 c null null 0;"
                               "tray.show a;tray.show b;tray.show c;sleep 200";
    for (const Case& c : cases) {
        for (int run = 0; run < floodRuns; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
            observer.clear();
            std::string log = folder + "stub" + std::to_string(run) + (c.livesOn ? "-lives" : "") +
                              (c.jniVersion ? "-jni12" : "") + ".log";
            ProcessResult result =
                runProcess(folder + "app.exe", options(log, c.mainClass, script, "hook", c.jniVersion));
            ASSERT_TRUE(result.exited);
            ASSERT_EQ(result.exitCode, 0u);

            auto lines = readStubJvmLog(log);
            ASSERT_TRUE(logLinesStartingWith(lines, "violation").empty()) << logLinesStartingWith(lines, "violation")[0];
            ASSERT_FALSE(logLinesStartingWith(lines, "OnMouseClick ").empty()) << "the flood never reached Java";
            auto calls = observer.notifications();
            ASSERT_EQ(iconsLeftShown(calls, firstTrayWindow(calls)), "");
            size_t daemonAttaches = 0;
            for (const std::string& line : logLinesStartingWith(lines, "attach thread="))
                if (line.find(" daemon=1") != std::string::npos) ++daemonAttaches;
            EXPECT_EQ(daemonAttaches, c.jniVersion ? 0u : 1u);
            if (c.livesOn) {
                size_t waiting = firstLine(lines, "destroy waiting non-daemon-threads=1");
                size_t ended = firstLine(lines, "thread-end app/Main", waiting);
                ASSERT_LT(ended, lines.size());
                size_t callback = firstLine(lines, "OnMouseClick ", waiting);
                if (c.jniVersion) EXPECT_EQ(callback, lines.size()) << "a callback while main was in DestroyJavaVM";
                else EXPECT_LT(callback, ended) << "no callback while main was in DestroyJavaVM";
            }
        }
    }
}

TEST_F(TrayExitTest, SystemExitRemovesTheIconsAndKeepsTheApplicationsStatus)
{
    struct Case {
        const char* name;
        const char* exitKind;  // how the VM ends the process
        bool fromCallback;
        unsigned status;
    };
    const Case cases[] = {
        {"exit hook, from main", "hook", false, 3},
        {"exit hook, from a callback while main is in DestroyJavaVM", "hook", true, 5},
        {"C runtime's exit, from main", "crt", false, 3},
        {"C runtime's exit, from a callback while main is in DestroyJavaVM", "crt", true, 5},
    };
    for (const Case& c : cases) {
        for (int run = 0; run < exitRuns; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
            observer.clear();
            std::string log = folder + "exit-" + c.exitKind + (c.fromCallback ? "-callback" : "-main") +
                              std::to_string(run) + ".log";
            std::string script = std::string("tray.callback nuvtest.ExitingCallback;") +
                                 "tray.new a 1 a null null 0;tray.new b 1 b null null 0;tray.show a;tray.show b" +
                                 (c.fromCallback ? "" : ";exit " + std::to_string(c.status));
            ProcessOptions launch = options(log, c.fromCallback ? "app.Main:main,thread=20000" : "app.Main:main",
                                            script, c.exitKind);
            auto running = std::async(std::launch::async, [&] { return runProcess(folder + "app.exe", launch); });
            if (c.fromCallback) {
                ASSERT_TRUE(waitForLogLine(log, "destroy waiting non-daemon-threads=1", 20000));
                ASSERT_TRUE(waitForAddedIcons(observer, 2, 10000));
                PostMessageA(firstTrayWindow(observer.notifications()), WM_COMMAND, 50000 + c.status, 0);
            }
            ProcessResult result = running.get();
            ASSERT_TRUE(result.exited);
            EXPECT_EQ(result.exitCode, c.status);

            auto lines = readStubJvmLog(log);
            EXPECT_TRUE(logHasLine(lines, "System.exit status=" + std::to_string(c.status)));
            EXPECT_TRUE(logLinesStartingWith(lines, "violation").empty());
            auto calls = observer.notifications();
            ASSERT_TRUE(firstTrayWindow(calls));
            EXPECT_EQ(iconsLeftShown(calls, firstTrayWindow(calls)), "");
        }
    }
}

}  // namespace
