/*
 * Tests runProcess by having this executable start itself with a job name in its environment. The
 * child reports back through its exit code, a report.txt in its working directory, or the message
 * boxes it shows, and the parent compares these with what it asked for.
 */
#include "process_runner.h"
#include "test_files.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

// Started by the tests below with NUV_RUNNER_CHILD set, this program does that
// one job and exits before any test runs.
namespace {

void writeReport(const std::string& text)
{
    // The relative path puts the file in the working directory that childJob chose, which is where
    // the parent looks for it.
    std::ofstream("report.txt", std::ios::binary) << text;
}

int runChildJob(const std::string& job)
{
    if (job == "arguments") {
        std::string report;
        // Brackets make empty arguments and embedded spaces visible: the tail "a b" "" is reported
        // as [a b][]. The returned __argc also counts the program name, hence 3 for those two
        // arguments.
        for (int i = 1; i < __argc; ++i) report += std::string("[") + __argv[i] + "]";
        writeReport(report);
        return __argc;
    }
    if (job == "environment") {
        const char* kept = std::getenv("NUV_RUNNER_KEPT");
        const char* set = std::getenv("NUV_RUNNER_SET");
        bool removed = !std::getenv("NUV_RUNNER_GONE_A") && !std::getenv("NUV_RUNNER_GONE_B");
        writeReport(std::string(kept ? kept : "<unset>") + "|" + (set ? set : "<unset>") + "|" +
                    (removed ? "removed" : "present"));
        return 0;
    }
    if (job == "boxes") {
        MessageBoxW(nullptr, L"first \u00e9\u4e2d", L"caption \u00fc", MB_OK);
        // The second box needs a live window as its owner, so that the parent sees hasOwner differ
        // between the two boxes.
        HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                     nullptr, nullptr, nullptr, nullptr);
        MessageBoxW(owner, L"second", L"owned", MB_OK | MB_ICONWARNING);
        DestroyWindow(owner);
        return 3;
    }
    if (job == "hang") Sleep(INFINITE);
    // An unknown job name ends here, with an exit code that no test expects.
    return 99;
}

// Initializing this constant runs the job. Static initialization comes before main, so googletest
// never starts in the child; without the variable the program goes on as a normal test run.
const bool ranAsChild = [] {
    const char* job = std::getenv("NUV_RUNNER_CHILD");
    if (job) ExitProcess(runChildJob(job));
    return false;
}();

std::string self() { return binFolder() + "process_runner_test.exe"; }

ProcessOptions childJob(const std::string& job, const std::string& folder)
{
    ProcessOptions options;
    options.setEnvironment = {{"NUV_RUNNER_CHILD", job}};
    options.workingDirectory = folder;
    return options;
}

}  // namespace

TEST(ProcessRunner, CommandTailArrivesVerbatim)
{
    struct Case { const char* tail; const char* arguments; unsigned long count; };
    const Case cases[] = {
        {"", "", 1},
        {"\"a b\" \"\"", "[a b][]", 3},
        {"one  two\tthree", "[one][two][three]", 4},
        {"\"say \\\"hi\\\"\" x\\y", "[say \"hi\"][x\\y]", 3},
    };
    for (const Case& c : cases) {
        std::string folder = scratchFolder("runner_arguments");
        ProcessOptions options = childJob("arguments", folder);
        options.commandTail = c.tail;
        ProcessResult result = runProcess(self(), options);
        ASSERT_TRUE(result.exited) << c.tail;
        EXPECT_EQ(result.exitCode, c.count) << c.tail;
        EXPECT_EQ(readFile(folder + "report.txt"), c.arguments) << c.tail;
    }
}

TEST(ProcessRunner, EnvironmentIsSetAndRemovedForTheChildOnly)
{
    SetEnvironmentVariableA("NUV_RUNNER_KEPT", "kept");
    SetEnvironmentVariableA("NUV_RUNNER_SET", "before");
    SetEnvironmentVariableA("NUV_RUNNER_GONE_A", "a");
    SetEnvironmentVariableA("NUV_RUNNER_GONE_B", "b");
    std::string folder = scratchFolder("runner_environment");
    ProcessOptions options = childJob("environment", folder);
    // Windows ignores case in variable names, so this lower-case entry must replace the inherited
    // NUV_RUNNER_SET; otherwise the child would report "before".
    options.setEnvironment.push_back({"nuv_runner_set", "after"});
    options.removeEnvironment = {"NUV_RUNNER_GONE_*"};

    ProcessResult result = runProcess(self(), options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(readFile(folder + "report.txt"), "kept|after|removed");
    char value[16] = {};
    EXPECT_TRUE(GetEnvironmentVariableA("NUV_RUNNER_GONE_A", value, sizeof value));
    // The variables belong to the whole test process and would be inherited by children of later
    // tests if they stayed.
    for (const char* name : {"NUV_RUNNER_KEPT", "NUV_RUNNER_SET", "NUV_RUNNER_GONE_A", "NUV_RUNNER_GONE_B"})
        SetEnvironmentVariableA(name, nullptr);
}

TEST(ProcessRunner, EveryBoxIsRecordedAndDismissed)
{
    ProcessResult result = runProcess(self(), childJob("boxes", scratchFolder("runner_boxes")));
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 3u);
    ASSERT_EQ(result.boxes.size(), 2u);
    EXPECT_EQ(result.boxes[0].caption, L"caption \u00fc");
    EXPECT_EQ(result.boxes[0].text, L"first \u00e9\u4e2d");
    EXPECT_FALSE(result.boxes[0].hasOwner);
    EXPECT_EQ(result.boxes[1].caption, L"owned");
    EXPECT_EQ(result.boxes[1].text, L"second");
    EXPECT_TRUE(result.boxes[1].hasOwner);
}

TEST(ProcessRunner, TimeoutTerminatesTheChildAndFailsTheTest)
{
    // EXPECT_NONFATAL_FAILURE runs its statement inside a function of its own, which cannot refer
    // to automatic local variables, so both objects are static.
    static ProcessResult result;
    static ProcessOptions options;
    options = childJob("hang", scratchFolder("runner_hang"));
    options.timeoutMilliseconds = 500;
    EXPECT_NONFATAL_FAILURE(result = runProcess(self(), options), "was terminated");
    EXPECT_FALSE(result.exited);
}
