// On a real Java VM, in the process's real ANSI code page (1252, 936 and 950 runs in
// tests/locales.cmake): an exe in a folder whose name has 0x5C trail bytes, or characters the
// code page cannot hold, starts, and Java sees paths that name the exe and its folder.
#include "code_page_text.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "real_vm.h"
#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// As tests/java/paths prints it: ASCII as it is, everything else as \uXXXX.
std::string escaped(const std::wstring& text)
{
    std::string out;
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char unit[8];
            std::snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
            out += unit;
        }
    }
    return out;
}

struct Printed {
    std::vector<std::string> lines;

    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    std::string value(const std::string& name) const
    {
        for (const std::string& line : lines)
            if (line.compare(0, name.size() + 1, name + "=") == 0) return line.substr(name.size() + 1);
        return "<no " + name + ">";
    }
};

class RealVmCodePage : public testing::Test {
protected:
    void SetUp() override
    {
        NUV_REQUIRE_REAL_VM();
        // The locale runs of this program may run at once.
        root = scratchFolder(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                             std::to_string(GetACP()));
        options.removeEnvironment = machineLaunchVariables;
        options.outputPath = root + "output.txt";
        options.workingDirectory = root;
    }

    // `writtenAs` names the same file as `program` in the code page.
    // The runtime is the real VM, named by jvmdll unless `nameRuntime` is false.
    Printed start(const std::wstring& program, const std::string& writtenAs, const std::string& configuration,
                  bool nameRuntime = true)
    {
        std::string runtime = nameRuntime ? "jvmdll " + realJvmPath() + "\r\n" : "";
        writeLauncherFileWithJar(writtenAs, runtime + configuration + "mainclass paths.Main\r\n", javaTestApp("paths"));
        ProcessResult result = runProcess(program, options);
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exitCode, 0u);
        for (const SeenMessageBox& box : result.boxes) ADD_FAILURE() << "box: " << narrow(box.text);
        Printed printed;
        printed.lines = readLines(options.outputPath);
        return printed;
    }

    std::string root;
    ProcessOptions options;
};

}  // namespace

// The runtime is found through a JRE_HOME that ends in such a character, and Java starts in a
// forcecwd folder named so. (The exe itself stays in an ASCII folder: this VM takes option
// strings as UTF-8, where the JNI and HotSpot take the ANSI code page, so it cannot open a
// class-path entry with double-byte characters.)
TEST_F(RealVmCodePage, TrailBackslashBytesInTheRuntimeAndWorkingFolders)
{
    std::vector<std::string> names = trailBackslashCharacters();
    if (names.size() < 2) GTEST_SKIP() << "code page " << GetACP() << " has no 0x5C trail bytes";
    const std::string home = root + names[0];
    makeFolders(home + "\\bin\\client\\");
    copyFileTo(realJvmPath(), home + "\\bin\\client\\jvm.dll");
    makeFolders(root + names[1] + "\\");
    writeFile(root + names[1] + "\\marker.txt", "here");
    options.setEnvironment = {{"JRE_HOME", home}};
    const std::string app = root + "app.exe";
    Printed printed = start(widen(app), app, "jre_order e\r\nforcecwd " + names[1] + "\r\n", false);
    EXPECT_EQ(printed.value("nuv.app.path"), escaped(widen(app)));
    EXPECT_EQ(printed.value("application.home"), escaped(widen(root)));
    EXPECT_EQ(printed.value("user.dir"), escaped(widen(root + names[1])));
    EXPECT_TRUE(printed.has("app is file=true"));
    EXPECT_TRUE(printed.has("home is folder=true"));
}

TEST_F(RealVmCodePage, AFolderOutsideTheCodePage)
{
    // Korean, which none of 1252, 936 and 950 holds: reached through the short name.
    const std::wstring name = L"\uD55C\uAD6D\uC5B4";
    const std::wstring folder = widen(root) + name;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\lib").c_str(), nullptr));
    const std::string shortFolder = narrow(shortPath(folder));
    ASSERT_EQ(widen(shortFolder), shortPath(folder)) << "no short name";
    ASSERT_TRUE(CopyFileW(widen(javaTestApp("library")).c_str(), (folder + L"\\lib\\" + name + L".jar").c_str(), FALSE));
    const std::wstring app = folder + L"\\app.exe";
    Printed printed = start(app, shortFolder + "\\app.exe",
                            "libs lib\r\nproperty paths.load=lib.Helper\r\nproperty paths.native=yes\r\n");
    const std::string appPath = printed.value("nuv.app.path");
    const std::string home = printed.value("application.home");
    // Java names the folder made here by its short name, all ASCII: "\u" would start an
    // escaped character. (The folders above it may have any names.)
    const std::string made = appPath.substr(appPath.rfind('\\', appPath.rfind('\\') - 1) + 1);
    EXPECT_EQ(made.find("\\u"), std::string::npos) << appPath;
    EXPECT_EQ(longPath(widen(appPath)), app) << appPath;
    EXPECT_EQ(longPath(widen(home)), folder + L"\\") << home;
    EXPECT_TRUE(printed.has("app is file=true"));
    EXPECT_TRUE(printed.has("home is folder=true"));
    EXPECT_TRUE(printed.has("loaded lib.Helper"));
    // System.load of that path reaches the launcher's natives.
    EXPECT_TRUE(printed.has("menu natives reached"));
}
