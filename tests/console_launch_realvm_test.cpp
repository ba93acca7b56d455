// End to end on a real Java VM: a command-line tool compiled for Java 8 in nuvc.exe, its
// standard streams on files as a script redirects them.
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct ToolRun {
    ProcessResult result;
    std::vector<std::string> output;
    std::vector<std::string> error;

    bool printed(const std::string& line) const
    {
        return std::find(output.begin(), output.end(), line) != output.end();
    }
    bool saidSomethingWith(const std::string& part) const
    {
        return std::any_of(error.begin(), error.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }
};

class RealVmConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        NUV_REQUIRE_REAL_VM();
        folder = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        options.removeEnvironment = machineLaunchVariables;
        options.outputPath = folder + "out.txt";
        options.errorPath = folder + "err.txt";
        options.inputPath = folder + "in.txt";
        options.workingDirectory = folder;
        writeFile(options.inputPath, "first line\r\nsecond\r\n");
    }

    ToolRun run(const std::string& commandTail, const std::string& mainClass = "cli.Main")
    {
        writeConsoleLauncherFileWithJar(folder + "tool.exe",
                                        "jvmdll " + realJvmPath() + "\r\nmainclass " + mainClass + "\r\n",
                                        javaTestApp("cli"));
        options.commandTail = commandTail;
        ToolRun tool;
        tool.result = runProcess(folder + "tool.exe", options);
        tool.output = readLines(options.outputPath);
        tool.error = readLines(options.errorPath);
        EXPECT_TRUE(tool.result.exited);
        EXPECT_TRUE(tool.result.boxes.empty());
        return tool;
    }

    std::string folder;
    ProcessOptions options;
};

TEST_F(RealVmConsole, InputIsReadAndOutputAndErrorReachTheCaller)
{
    ToolRun tool = run("");
    EXPECT_EQ(tool.result.exitCode, 0u);
    ASSERT_GE(tool.output.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(tool.output.begin(), tool.output.begin() + 3),
              (std::vector<std::string>{"FIRST LINE", "SECOND", "main end"}));
    EXPECT_EQ(tool.error, std::vector<std::string>{"2 line(s) read"});
}

TEST_F(RealVmConsole, TheExitStatusIsJavas)
{
    struct Case { const char* commandTail; unsigned long status; };
    const Case cases[] = {{"", 0}, {"exit 42", 42}, {"exit 0", 0}, {"throw", 1}, {"thread", 0}};
    for (const Case& c : cases) {
        ToolRun tool = run(c.commandTail);
        EXPECT_EQ(tool.result.exitCode, c.status) << c.commandTail;
    }
}

TEST_F(RealVmConsole, ShutdownHooksRunOnSystemExit)
{
    ToolRun tool = run("exit 3");
    EXPECT_EQ(tool.result.exitCode, 3u);
    EXPECT_TRUE(tool.printed("shutdown hook ran"));
    EXPECT_FALSE(tool.printed("main end"));
}

TEST_F(RealVmConsole, AnExceptionFromMainIsDescribedAndEndsWithStatusOne)
{
    ToolRun tool = run("throw");
    EXPECT_EQ(tool.result.exitCode, 1u);
    EXPECT_TRUE(tool.saidSomethingWith("thrown by cli.Main"));
    EXPECT_FALSE(tool.printed("main end"));
}

TEST_F(RealVmConsole, TheStatusComesOnceTheOtherThreadsHaveEnded)
{
    ToolRun tool = run("thread");
    EXPECT_EQ(tool.result.exitCode, 0u);
    auto mainEnd = std::find(tool.output.begin(), tool.output.end(), "main end");
    auto workerEnd = std::find(tool.output.begin(), tool.output.end(), "worker end");
    ASSERT_NE(workerEnd, tool.output.end());
    EXPECT_LT(mainEnd, workerEnd);
}

TEST_F(RealVmConsole, AMainClassThatIsNotThereIsOneLineAndStatusOne)
{
    ToolRun tool = run("", "cli.Absent");
    EXPECT_EQ(tool.result.exitCode, 1u);
    ASSERT_FALSE(tool.error.empty());
    EXPECT_EQ(tool.error.back(), "The main startup class could not be found.");
    EXPECT_TRUE(tool.output.empty());
}

}  // namespace
