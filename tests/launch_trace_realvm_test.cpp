// The launch trace on a real Java VM: what main's end and a missing main class leave in it.
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "test_files.h"
#include "trace_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(RealVmLaunchTrace, MainsEndAndAMissingClass)
{
    NUV_REQUIRE_REAL_VM();
    std::string folder = scratchFolder("RealVmLaunchTrace");
    struct Case {
        const char* what;
        const char* configuration;
        std::vector<std::string> expected;
        const char* printedOnce;  // a part of one output line, exactly once
    };
    const Case cases[] = {
        {"main throws", "mainclass probe.Main\r\nproperty probe.throw=1\r\n",
         {"jvm  JNI_CreateJavaVM returned 0", "main  class probe.Main: found, with main(String[])", "main  threw java.lang.IllegalStateException",
          "jvm  DestroyJavaVM returned 0", "exit  status 0"},
         "IllegalStateException: thrown by probe.Main"},
        {"main returns", "mainclass probe.Main\r\n",
         {"main  main called with 0 arguments", "main  returned", "jvm  DestroyJavaVM returned 0"}, "main end"},
        {"main class missing", "mainclass probe.Absent\r\n",
         {"main  class probe.Absent: not found (", "box  message 7 shown", "exit  status 0"}, nullptr},
    };
    for (const Case& c : cases) {
        std::string app = folder + "app.exe";
        std::string trace = folder + "trace.txt";
        DeleteFileA(trace.c_str());
        writeLauncherFileWithJar(app, "jvmdll " + realJvmPath() + "\r\n" + c.configuration, javaTestApp("probe"));
        ProcessOptions options;
        options.removeEnvironment = machineLaunchVariables;
        options.outputPath = folder + "output.txt";
        options.setEnvironment = {{"NUV_TRACE", trace}};
        ProcessResult result = runProcess(app, options);
        EXPECT_TRUE(result.exited) << c.what;
        std::vector<TraceLine> lines = readTrace(trace);
        expectRisingTimes(lines);
        expectInOrder(facts(lines), c.expected, c.what);
        if (c.printedOnce) {
            std::vector<std::string> output = readLines(options.outputPath);
            auto count = std::count_if(output.begin(), output.end(), [&](const std::string& line) {
                return line.find(c.printedOnce) != std::string::npos;
            });
            EXPECT_EQ(count, 1) << c.what;
        }
    }
}

}  // namespace
