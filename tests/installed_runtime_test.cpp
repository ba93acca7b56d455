// End to end: machines prepared the way Java installers leave them (registry
// records only, no JAVA_HOME), and machines with only a Java of the other machine (the files
// named x64 here hold foreignMachineJvmPath(): 64-bit for nuv.exe, 32-bit for nuv64.exe).
#include "win32/machine.h"

#include "expected_language.h"
#include "foreign_jvm.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "registry_records.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const std::string javaSoftJre = "SOFTWARE\\JavaSoft\\JRE";
const std::string javaSoftJdk = "SOFTWARE\\JavaSoft\\JDK";
const std::string javaSoftJdk8 = "SOFTWARE\\JavaSoft\\Java Development Kit";
const std::string adoptiumJre = "SOFTWARE\\Eclipse Adoptium\\JRE";
const std::string adoptiumJdk = "SOFTWARE\\Eclipse Adoptium\\JDK";
const std::string adoptOpenJdkJre = "SOFTWARE\\AdoptOpenJDK\\JRE";

// Names no jre_order and no jvmdll, so the launcher uses its default search.
const char mainOnly[] = "mainclass app.Main";

struct Launch {
    ProcessResult result;
    std::vector<std::string> log;

    // Exactly one line is required, so a main method that ran twice fails as well.
    bool mainRan() const { return logLinesStartingWith(log, "main app/Main").size() == 1; }
};

class InstalledRuntime : public testing::Test {
protected:
    void SetUp() override
    {
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The language is part of the folder name, so runs of the same test in different languages
        // do not share files.
        folder = scratchFolder("installed_runtime_" + name + "_" + std::to_string(expectedLanguage()));
        // A 32-bit runtime installed the JDK 9+ way, and a 64-bit one.
        library32 = folder + "jdk-17\\bin\\client\\jvm.dll";
        library64 = folder + "jdk-17-x64\\bin\\server\\jvm.dll";
        makeFolders(folder + "jdk-17\\bin\\client");
        makeFolders(folder + "jdk-17-x64\\bin\\server");
        copyFileTo(stubJvmPath(), library32);
        copyFileTo(foreignMachineJvmPath(), library64);
        app = folder + "app.exe";
        options.removeEnvironment = {"STUBJVM_*", "JAVA_HOME", "JRE_HOME"};
        options.setEnvironment = {{"STUBJVM_LOG", folder + "stub.log"}, {"STUBJVM_CLASSES", "app.Main:main"}};
    }

    // Writes the launcher anew with the given configuration and runs it. Exit code 0 is expected
    // even in the tests where the launcher ends with an error box, so the boxes and the log are
    // what tell success from failure.
    Launch launch(const std::string& comment)
    {
        writeLauncherFile(app, comment);
        // The log of the previous launch must go, as one test may launch several times; an empty
        // log afterwards means that no VM was reached in this run.
        DeleteFileA((folder + "stub.log").c_str());
        Launch run;
        run.result = runProcess(app, options);
        run.log = readStubJvmLog(folder + "stub.log");
        EXPECT_TRUE(run.result.exited);
        EXPECT_EQ(run.result.exitCode, 0u);
        return run;
    }

    // Added to the options of the fixture, so it holds for every later launch in the same test.
    void setJavaHome(const std::string& home) { options.setEnvironment.push_back({"JAVA_HOME", home}); }

    std::string folder, library32, library64, app;
    ProcessOptions options;
};

// How each installer records the runtime at `library` (the folder two levels above it is the home).
void recordInstallation(RegistryRecords& records, const std::string& vendorKey, const std::string& library)
{
    // JavaSoft keys name the library file itself, the other vendors name the home folder under a
    // longer key. The home keeps its trailing backslash: ...\jdk-17\bin\client\jvm.dll is recorded
    // as ...\jdk-17\.
    if (vendorKey.find("JavaSoft") != std::string::npos) {
        records.setRuntime(vendorKey, "17", library);
    } else {
        std::string home = library.substr(0, library.rfind("\\bin\\") + 1);
        records.setText(vendorKey + "\\17.0.9.9\\hotspot\\MSI", "Path", home);
    }
}

TEST_F(InstalledRuntime, DefaultConfigurationFindsWhatInstallersRecord)
{
    for (const std::string& vendorKey : {javaSoftJre, javaSoftJdk, javaSoftJdk8, adoptiumJre, adoptiumJdk,
                                         adoptOpenJdkJre}) {
        // Declared inside the loop so that each vendor's record is tried by itself; a record left
        // from the round before would let a vendor pass that is not searched.
        RegistryRecords records;
        recordInstallation(records, vendorKey, library32);
        Launch run = launch(mainOnly);
        EXPECT_TRUE(run.result.boxes.empty()) << vendorKey;
        EXPECT_TRUE(run.mainRan()) << vendorKey;
    }
}

TEST_F(InstalledRuntime, AConfiguredOrderOfTheOlderSourcesIgnoresThem)
{
    RegistryRecords records;
    records.setRuntime(javaSoftJre, "17", library32);
    records.setText(adoptiumJre + "\\17.0.9.9\\hotspot\\MSI", "Path", folder + "jdk-17\\");
    // Both records lead to a 32-bit runtime that the default search would accept, so the error box
    // shows that the configured order alone keeps the launcher from using them.
    Launch run = launch(std::string("jre_order csie\r\n") + mainOnly);
    ASSERT_EQ(run.result.boxes.size(), 1u);
    EXPECT_EQ(run.result.boxes[0].text, L"Java Runtime Environment not found.");
    EXPECT_TRUE(run.log.empty());
}

TEST_F(InstalledRuntime, A64BitRuntimeIsPassedOverForA32BitOne)
{
    RegistryRecords records;
    // The 64-bit runtime is offered by JAVA_HOME and the 32-bit one only by the registry. The
    // launch must succeed without a message about the library passed over.
    setJavaHome(folder + "jdk-17-x64");
    recordInstallation(records, adoptiumJre, library32);
    Launch run = launch(mainOnly);
    EXPECT_TRUE(run.result.boxes.empty());
    EXPECT_TRUE(run.mainRan());
}

// Within one source too: the search goes on past the 64-bit runtime to the next version or home.
TEST_F(InstalledRuntime, WithinASourceA64BitRuntimeIsPassedOver)
{
    std::string jre8 = folder + "jre-8\\bin\\client\\jvm.dll";
    makeFolders(folder + "jre-8\\bin\\client");
    copyFileTo(stubJvmPath(), jre8);
    struct Case {
        const char* what;
        const char* order;
        std::vector<std::pair<std::string, std::string>> variables;
        bool adoptiumRecords;
    };
    const Case cases[] = {
        {"Adoptium: a 64-bit JDK 17 above a 32-bit JRE 8", "a", {}, true},
        {"homes: a 64-bit JRE_HOME before a 32-bit JAVA_HOME", "e",
         {{"JRE_HOME", folder + "jdk-17-x64"}, {"JAVA_HOME", folder + "jre-8"}}, false},
    };
    const ProcessOptions saved = options;
    for (const Case& c : cases) {
        RegistryRecords records;
        if (c.adoptiumRecords) {
            records.setText(adoptiumJdk + "\\17.0.9.9\\hotspot\\MSI", "Path", folder + "jdk-17-x64\\");
            records.setText(adoptiumJre + "\\8.0.392.8\\hotspot\\MSI", "Path", folder + "jre-8\\");
        }
        options = saved;
        for (const auto& variable : c.variables) options.setEnvironment.push_back(variable);
        Launch run = launch(std::string("jre_order ") + c.order + "\r\n" + mainOnly);
        EXPECT_TRUE(run.result.boxes.empty()) << c.what;
        EXPECT_TRUE(run.mainRan()) << c.what;
    }
    options = saved;
}

TEST_F(InstalledRuntime, InLanguageOnlyA64BitRuntimeIsNamed)
{
    std::string other64 = folder + "jre-21-x64\\bin\\server\\jvm.dll";
    makeFolders(folder + "jre-21-x64\\bin\\server");
    copyFileTo(foreignMachineJvmPath(), other64);
    // A 32-bit runtime that does not load: what made the search end without one is the 64-bit.
    std::string broken32 = folder + "broken\\bin\\client\\jvm.dll";
    makeFolders(folder + "broken\\bin\\client");
    writeFile(broken32, "not a library");
    struct Case {
        const char* what;
        std::string comment;
        bool javaSoftRecord, adoptiumRecord;
        std::string reported;
        bool brokenAdoptium = false;
    };
    const Case cases[] = {
        {"a JavaSoft record", mainOnly, true, false, library64},
        {"an Adoptium record", mainOnly, false, true, other64},
        {"both: the first in the order", mainOnly, true, true, library64},
        {"a relative jvmdll, named as resolved", "jvmdll jre-21-x64\\bin\\server\\jvm.dll\r\njre_order c\r\n" +
             std::string(mainOnly), false, false, other64},
        {"then a 32-bit one that does not load", mainOnly, true, false, library64, true},
    };
    for (const Case& c : cases) {
        RegistryRecords records;
        if (c.javaSoftRecord) recordInstallation(records, javaSoftJre, library64);
        if (c.adoptiumRecord) recordInstallation(records, adoptiumJre, other64);
        if (c.brokenAdoptium) recordInstallation(records, adoptiumJre, broken32);
        Launch run = launch(c.comment);
        ASSERT_EQ(run.result.boxes.size(), 1u) << c.what;
        EXPECT_EQ(run.result.boxes[0].text, wrongMachineMessage(c.reported, launcherIs64Bit)) << c.what;
        EXPECT_TRUE(run.log.empty()) << c.what;
    }
}

}  // namespace
