// On a real Java VM: a runtime home relative to the working directory is loaded from there by
// its full path, even when the same relative path beside the exe holds another jvm.dll.
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

TEST(RealVmRuntimePath, TheRuntimeCheckedIsTheRuntimeLoaded)
{
    NUV_REQUIRE_REAL_VM();
    const std::string folder = scratchFolder("RealVmRuntimePath");
    makeFolders(folder + "rt\\bin\\client\\");
    copyFileTo(stubJvmNoExportPath(), folder + "rt\\bin\\client\\jvm.dll");
    makeFolders(folder + "work\\rt\\bin\\client\\");
    copyFileTo(realJvmPath(), folder + "work\\rt\\bin\\client\\jvm.dll");
    const std::string app = folder + "app.exe";
    writeLauncherFileWithJar(app, "jre_order e\r\nmainclass paths.Main\r\n", javaTestApp("paths"));
    ProcessOptions options;
    options.removeEnvironment = {"STUBJVM_*", "JAVA_HOME", "CLASSPATH", "CLASS_PATH"};
    options.setEnvironment = {{"JRE_HOME", "rt"}};
    options.workingDirectory = folder + "work";
    options.outputPath = folder + "output.txt";
    ProcessResult result = runProcess(app, options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_TRUE(result.boxes.empty());
    EXPECT_NE(readFile(options.outputPath).find("app is file=true"), std::string::npos) << readFile(options.outputPath);
}
