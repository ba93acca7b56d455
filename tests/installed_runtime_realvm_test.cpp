// End to end on a real Java VM found only through the records Java installers
// leave in the registry: the default configuration names no runtime.
#include "foreign_jvm.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "registry_records.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string javaSoftJre = "SOFTWARE\\JavaSoft\\JRE";

// Gives each test its own folder with a launcher that carries the demo jar. The variables in
// machineLaunchVariables are taken out of the child's environment, so what a test records or sets
// decides which runtime is found.
class InstalledRealVm : public testing::Test {
protected:
    void SetUp() override
    {
        NUV_REQUIRE_REAL_VM();
        folder = scratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        app = folder + "app.exe";
        writeLauncherFileWithJar(app, "mainclass demo.Hello\r\n", javaTestApp("demo"));
        options.removeEnvironment = machineLaunchVariables;
        options.outputPath = folder + "output.txt";
        options.commandTail = "installed";
    }

    // True when the demo ran and printed its argument.
    bool demoRan(const std::string& what)
    {
        // The output must show both the argument count and the argument itself in brackets, which
        // comes from commandTail. Exit and message boxes are checked without stopping, so one
        // failed run reports everything.
        ProcessResult result = runProcess(app, options);
        std::string output = readFile(options.outputPath);
        EXPECT_TRUE(result.exited) << what;
        EXPECT_TRUE(result.boxes.empty()) << what;
        return output.find("Hello from nuv, 1 argument(s)") != std::string::npos &&
               output.find("[installed]") != std::string::npos;
    }

    std::string folder, app;
    ProcessOptions options;
};

TEST_F(InstalledRealVm, StartsThroughEachInstallerRecord)
{
    // Laid out as installers do, wherever the VM named lies: its jvm.dll carries its class
    // library inside.
    const std::string home = folder + "jre\\";
    const std::string library = home + "bin\\client\\jvm.dll";
    makeFolders(home + "bin\\client\\");
    copyFileTo(realJvmPath(), library);
    struct Case { std::string key, name, value; };
    const Case cases[] = {
        {javaSoftJre + "\\17", "RuntimeLib", library},
        {"SOFTWARE\\JavaSoft\\JDK\\21", "RuntimeLib", library},
        {"SOFTWARE\\JavaSoft\\Java Development Kit\\1.8", "RuntimeLib", library},
        {"SOFTWARE\\Eclipse Adoptium\\JRE\\17.0.9.9\\hotspot\\MSI", "Path", home},
        {"SOFTWARE\\Eclipse Adoptium\\JDK\\21.0.1.12\\hotspot\\MSI", "Path", home},
        {"SOFTWARE\\AdoptOpenJDK\\JRE\\11.0.11.9\\hotspot\\MSI", "Path", home},
    };
    for (const Case& c : cases) {
        RegistryRecords records;
        if (c.name == "RuntimeLib") {
            std::string vendorKey = c.key.substr(0, c.key.rfind('\\'));
            records.setRuntime(vendorKey, c.key.substr(vendorKey.size() + 1), c.value);
        } else {
            records.setText(c.key, c.name, c.value);
        }
        EXPECT_TRUE(demoRan(c.key)) << c.key;
    }
}

TEST_F(InstalledRealVm, StartsPastA64BitRuntime)
{
    makeFolders(folder + "jdk-x64\\bin\\server");
    copyFileTo(foreignMachineJvmPath(), folder + "jdk-x64\\bin\\server\\jvm.dll");
    // JAVA_HOME leads to a library of the wrong machine type, so the demo can only run if the
    // search goes on to the registry record.
    options.setEnvironment = {{"JAVA_HOME", folder + "jdk-x64"}};
    RegistryRecords records;
    records.setRuntime(javaSoftJre, "17", realJvmPath());
    EXPECT_TRUE(demoRan("64-bit JAVA_HOME, real VM under JavaSoft\\JRE"));
}

// The Adoptium records go down the versions past the 64-bit one.
TEST_F(InstalledRealVm, StartsPastA64BitRuntimeOfAHigherVersion)
{
    makeFolders(folder + "jdk-x64\\bin\\server");
    copyFileTo(foreignMachineJvmPath(), folder + "jdk-x64\\bin\\server\\jvm.dll");
    const std::string library = realJvmPath();
    RegistryRecords records;
    records.setText("SOFTWARE\\Eclipse Adoptium\\JDK\\17.0.9.9\\hotspot\\MSI", "Path", folder + "jdk-x64\\");
    records.setText("SOFTWARE\\Eclipse Adoptium\\JRE\\8.0.392.8\\hotspot\\MSI", "Path",
                    library.substr(0, library.rfind("\\bin\\") + 1));
    EXPECT_TRUE(demoRan("64-bit Adoptium JDK 17, real VM as Adoptium JRE 8"));
}

}  // namespace
