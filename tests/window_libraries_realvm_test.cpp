// The window libraries (user32, gdi32, imm32) load only with a splash, tray or box: a program on
// a VM that does not load them itself starts without them, as the bare JNI host does.
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(WindowLibrariesOnRealVm, LoadOnlyWithASplash)
{
    NUV_REQUIRE_REAL_VM();
    struct Case {
        const char* what;
        std::string launcher;
        const char* jar;
        const char* mainClass;
        const char* printed;
        bool windowLibrariesLoad;
    };
    const Case cases[] = {
        {"GUI launcher, no splash", builtLauncherName(), "demo", "demo.Hello", "Hello from nuv, 0 argument(s)", false},
        {"GUI launcher, no splash, the program asks for one", builtLauncherName(), "splash", "splashapp.Main",
         "shown=false", false},
        {"console launcher, no splash", builtConsoleLauncherName(), "demo", "demo.Hello",
         "Hello from nuv, 0 argument(s)", false},
        // Shows that the debugger sees them when they do load.
        {"GUI launcher with a splash", "nuv-splash.exe", "splash", "splashapp.Main", "main end", true},
    };
    for (const Case& c : cases) {
        std::string folder = scratchFolder("WindowLibraries" + std::to_string(&c - cases));
        std::string executable = readFile(binFolder() + c.launcher);
        writeFile(folder + "app.exe",
                  executable + relocatedArchive(readFile(javaTestApp(c.jar)), executable.size(),
                                                "jvmdll " + realJvmPath() + "\r\nmainclass " + c.mainClass + "\r\n"));
        ProcessOptions options;
        options.removeEnvironment = machineLaunchVariables;
        options.outputPath = folder + "output.txt";
        options.workingDirectory = folder;
        options.recordLibraries = true;
        ProcessResult result = runProcess(folder + "app.exe", options);
        std::vector<std::string> output = readLines(options.outputPath);
        EXPECT_TRUE(result.exited) << c.what;
        EXPECT_EQ(result.exitCode, 0u) << c.what;
        EXPECT_NE(std::find(output.begin(), output.end(), c.printed), output.end()) << c.what;
        ASSERT_TRUE(result.loaded("jvm.dll")) << c.what << ": the debugger saw no VM load";
        for (const std::string& library : windowLibraries)
            EXPECT_EQ(result.loaded(library), c.windowLibrariesLoad) << c.what << ": " << library;
    }
}
