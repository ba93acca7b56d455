// Both launchers on 64-bit Windows: this program runs in the 64-bit prefix, where nuv.exe of the
// x86 build and nuv64.exe both start. Each refuses the other machine's runtime with its own
// message; nuv.exe, finding nothing it can load, names a 64-bit runtime of the 64-bit records.
#include "expected_language.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "registry_records.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records below the two JavaSoft keys name the library itself, while the Adoptium record names the
// installation's folder.
const std::string javaSoftJre = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
const std::string javaSoftJdk = "SOFTWARE\\JavaSoft\\JDK";
const std::string adoptiumJre = "SOFTWARE\\Eclipse Adoptium\\JRE";
const char notFound[] = "Java Runtime Environment not found.";

// The bin folder of the x86 build, which builds this one inside itself (in x64\).
std::string x86BinFolder()
{
    // GetFullPathNameA resolves the ".." parts and returns the length without the terminating
    // null.
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA((binFolder() + "..\\..\\bin\\").c_str(), MAX_PATH, full, nullptr);
    return std::string(full, length);
}

// Lays out one runtime for each machine in the test's folder and runs a launcher there as app.exe.
// The stub's log tells whether main ran, and the message boxes tell what the user was shown.
class BothLaunchers : public testing::Test {
protected:
    void SetUp() override
    {
        folder = scratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        library32 = folder + "jdk-x86\\bin\\client\\jvm.dll";
        library64 = folder + "jdk-x64\\bin\\server\\jvm.dll";
        makeFolders(folder + "jdk-x86\\bin\\client");
        makeFolders(folder + "jdk-x64\\bin\\server");
        copyFileTo(x86BinFolder() + "stubjvm\\jvm.dll", library32);
        copyFileTo(stubJvmPath(), library64);
        // Variables of the machine running the tests could steer the launcher to another runtime,
        // so they are removed from its environment.
        options.removeEnvironment = machineLaunchVariables;
        options.setEnvironment = {{"STUBJVM_LOG", folder + "stub.log"}, {"STUBJVM_CLASSES", "app.Main:main"}};
    }

    // Runs `launcher` carrying `comment`; the message boxes it showed, and whether main ran.
    std::vector<std::wstring> launch(const std::string& launcher, const std::string& comment, bool& mainRan)
    {
        std::string app = folder + "app.exe";
        writeLauncherFileFrom(launcher, app, comment);
        // A log left by an earlier case would otherwise count as a run of main.
        DeleteFileA((folder + "stub.log").c_str());
        ProcessResult result = runProcess(app, options);
        EXPECT_TRUE(result.exited);
        // The launcher is expected to exit with 0 even when it only shows a message.
        EXPECT_EQ(result.exitCode, 0u);
        // Exactly one line is required, so a main called twice counts as a failure too; the class
        // name has the "/" form that JNI uses.
        mainRan = logLinesStartingWith(readStubJvmLog(folder + "stub.log"), "main app/Main").size() == 1;
        std::vector<std::wstring> texts;
        for (const SeenMessageBox& box : result.boxes) texts.push_back(box.text);
        return texts;
    }

    std::string folder, library32, library64;
    ProcessOptions options;
};

TEST_F(BothLaunchers, EachRefusesTheOtherMachinesRuntimeWithItsOwnMessage)
{
    struct Case {
        const char* what;
        std::string launcher, runtime;
        bool from64BitLauncher;
    };
    // The runtime is named outright through jvmdll, so no search takes part and the refusal
    // concerns that one file.
    const Case cases[] = {
        {"nuv64.exe, a 32-bit runtime", builtLauncherPath(), library32, true},
        {"nuv.exe, a 64-bit runtime", x86BinFolder() + "nuv.exe", library64, false},
    };
    for (const Case& c : cases) {
        // Starts as the wrong answer, so the check below relies on launch() setting it.
        bool mainRan = true;
        std::vector<std::wstring> boxes = launch(c.launcher, "jvmdll " + c.runtime + "\r\nmainclass app.Main", mainRan);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0], wrongMachineMessage(c.runtime, c.from64BitLauncher)) << c.what;
        EXPECT_FALSE(mainRan) << c.what;
    }
}

TEST_F(BothLaunchers, The32BitLauncherNamesA64BitRuntimeOfThe64BitRecords)
{
    // javaSoft and javaSoftNewer differ in the key they use: the first writes version 1.8 under
    // "Java Runtime Environment", the second version 21 under "JDK".
    enum Record { none, javaSoft, javaSoftNewer, adoptium };
    struct Case {
        const char* what;
        Record record64;       // in the 64-bit view, naming library64
        bool javaSoft32;       // a record of the 32-bit view naming library32
        std::string order;     // jre_order, or empty
        bool mainRuns;
        bool namesLibrary64;   // else "not found"
    };
    // The first three cases reach library64 through one source each. With a loadable runtime in
    // the 32-bit view, the 64-bit one is not mentioned. The order "ce" leaves out s, j and a, so
    // the message is "not found" although a 64-bit record exists.
    const Case cases[] = {
        {"source s", javaSoft, false, "", false, true},
        {"source j", javaSoftNewer, false, "", false, true},
        {"source a", adoptium, false, "", false, true},
        {"a 32-bit runtime of the 32-bit view is used as before", javaSoft, true, "", true, false},
        {"an order without s, j and a", adoptium, false, "ce", false, false},
        {"no records", none, false, "", false, false},
    };
    for (const Case& c : cases) {
        RegistryRecords records64;
        // The other object uses this 64-bit program's own view; the flag selects the view that a
        // 32-bit process sees by default.
        RegistryRecords records32(KEY_WOW64_32KEY);
        if (c.record64 == javaSoft) records64.setRuntime(javaSoftJre, "1.8", library64);
        if (c.record64 == javaSoftNewer) records64.setRuntime(javaSoftJdk, "21", library64);
        if (c.record64 == adoptium)
            records64.setText(adoptiumJre + "\\21.0.1.12\\hotspot\\MSI", "Path", folder + "jdk-x64\\");
        if (c.javaSoft32) records32.setRuntime(javaSoftJdk, "17", library32);
        // An empty order leaves the jre_order line out, so the launcher's default order applies.
        std::string comment = (c.order.empty() ? "" : "jre_order " + c.order + "\r\n") + "mainclass app.Main";
        bool mainRan = false;
        std::vector<std::wstring> boxes = launch(x86BinFolder() + "nuv.exe", comment, mainRan);
        EXPECT_EQ(mainRan, c.mainRuns) << c.what;
        if (c.mainRuns) {
            EXPECT_TRUE(boxes.empty()) << c.what;
            // A started main shows no box, so there is no text to compare.
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        // The message is plain ASCII, so widening it character by character is enough; the - 1
        // leaves out the terminating null.
        std::wstring expected = c.namesLibrary64 ? wrongMachineMessage(library64, false)
                                                 : std::wstring(notFound, notFound + sizeof notFound - 1);
        EXPECT_EQ(boxes[0], expected) << c.what;
    }
}

}  // namespace
