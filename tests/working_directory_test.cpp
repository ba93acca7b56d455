/*
 * Tests how a relative or absolute path is joined to a base folder, and how the forcecwd setting
 * uses that to move the process to another current directory. The first two tests call
 * resolveAgainstBase directly on plain strings. The fixture builds real folders, points the global
 * configuration and launcher folder at them, and reads back where the process ended up.
 */
#include "config/app_paths.h"
#include "config/launch_config.h"
#include "launch/launcher_main.h"
#include "launch/working_directory.h"

#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string currentDirectory()
{
    char folder[MAX_PATH];
    // On success the returned length leaves out the terminating null, so it is exactly the
    // string's length.
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    return std::string(folder, length);
}

}  // namespace

TEST(ResolveAgainstBase, JoinsAndNormalises)
{
    struct Case { const char* base; std::string path; const char* expected; };
    const Case cases[] = {
        {"C:\\App\\bin\\", ".", "C:\\App\\bin"},
        {"C:\\App\\bin\\", "..\\data", "C:\\App\\data"},
        {"C:\\App\\bin\\", "data\\.\\x\\..", "C:\\App\\bin\\data"},
        {"C:\\App\\bin", "data", "C:\\App\\bin\\data"},
        {"C:\\App\\bin\\", "a/b", "C:\\App\\bin\\a\\b"},
        {"D:\\App\\bin\\", "\\work", "D:\\work"},
        {"D:\\App\\bin\\", "/work/x", "D:\\work\\x"},
        {"C:\\App\\bin\\", "E:\\x", "E:\\x"},
        {"C:\\App\\bin\\", "E:/x/./y/../z", "E:\\x\\z"},
        {"C:\\App\\bin\\", "E:\\", "E:\\"},
        {"\\\\server\\share\\app\\", "data", "\\\\server\\share\\app\\data"},
        {"\\\\server\\share\\app\\", "..\\data", "\\\\server\\share\\data"},
        // A rooted path on a share's folder stays on that share.
        {"\\\\server\\share\\app\\", "\\x", "\\\\server\\share\\x"},
        {"\\\\server\\share\\app\\", "/x/y", "\\\\server\\share\\x\\y"},
        {"\\\\server\\share", "\\x", "\\\\server\\share\\x"},
        // A path naming a share is not put on the base's drive.
        {"C:\\App\\bin\\", "\\\\other\\s\\dir", "\\\\other\\s\\dir"},
        {"C:\\App\\bin\\", "//other/s/dir", "\\\\other\\s\\dir"},
        {"C:\\App\\bin\\", "\\/other\\s", "\\\\other\\s"},
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        DWORD length = resolveAgainstBase(c.base, c.path.c_str(), out, MAX_PATH);
        EXPECT_STREQ(out, c.expected) << c.base << " + " << c.path;
        EXPECT_EQ(length, std::strlen(c.expected)) << c.base << " + " << c.path;
    }
}

TEST(ResolveAgainstBase, ReportsTheSizeNeededWithoutWritingPastTheBuffer)
{
    const std::string base = "C:\\App\\bin\\";
    const std::string longPath(300, 'x');
    // The 16 extra bytes are a guard zone filled with 'Z'. The joined path needs 11 + 300 = 311
    // characters, more than MAX_PATH (260), so a write past the stated size would change them.
    char out[MAX_PATH + 16];
    std::memset(out, 'Z', sizeof out);
    DWORD length = resolveAgainstBase(base.c_str(), longPath.c_str(), out, MAX_PATH);
    // Either the size needed or a failure, depending on the platform's limit for the input.
    EXPECT_TRUE(length == 0 || length >= MAX_PATH) << length;
    for (int i = MAX_PATH; i < MAX_PATH + 16; ++i) EXPECT_EQ(out[i], 'Z') << i;
}

// The current directory, appFolder and activeConfig belong to the whole process, so SetUp saves
// the first two and TearDown puts them back and clears the third, keeping other tests unaffected.
class ForcedWorkingDirectory : public testing::Test {
protected:
    void SetUp() override
    {
        root = scratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        makeFolders(root + "App\\bin");
        makeFolders(root + "App\\data");
        makeFolders(root + "Start");
        savedDirectory = currentDirectory();
        savedApp = appFolder;
        appFolder = TextBuffer((root + "App\\bin\\").c_str());
    }
    void TearDown() override
    {
        activeConfig = nullptr;
        appFolder = savedApp;
        SetCurrentDirectoryA(savedDirectory.c_str());
    }
    // The current directory after the switch, started from root\Start.
    std::string switchWith(const std::string& external, const std::string& embedded)
    {
        LaunchConfig config(TextBuffer(external.c_str()), TextBuffer(embedded.c_str()));
        // activeConfig points at a local object here, so it must be cleared again before this
        // function returns.
        activeConfig = &config;
        // Every case starts from Start, so a result equal to Start means no switch happened, and
        // one case's folder can't carry over into the next.
        EXPECT_TRUE(SetCurrentDirectoryA((root + "Start").c_str()));
        applyForcedWorkingDirectory();
        activeConfig = nullptr;
        return currentDirectory();
    }

    std::string root, savedDirectory;
    TextBuffer savedApp;
};

TEST_F(ForcedWorkingDirectory, SwitchesRelativeToTheLauncherFolder)
{
    SetEnvironmentVariableA("NUV_DATA", (root + "App\\data").c_str());
    SetEnvironmentVariableA("NUV_EMPTY", "");
    SetEnvironmentVariableA("NUV_LONG", std::string(300, 'L').c_str());
    // This gives "..\file.txt" an existing target that is not a folder, a different failure from
    // the missing path.
    writeFile(root + "App\\file.txt", "");
    const std::string bin = root + "App\\bin", data = root + "App\\data", start = root + "Start";
    struct Case { const char* what; std::string external, embedded, expected; };
    // Relative values count from App\bin, not from Start: "..\data" must give App\data, whereas
    // from Start it would name a folder that was not created. A value that is empty, too long or
    // not a folder leaves the directory at Start.
    const Case cases[] = {
        {"no key", "", "minjre 1.6", start},
        {"empty value", "", "forcecwd", start},
        {"value expanding to nothing", "", "forcecwd %NUV_EMPTY%", start},
        {"launcher folder", "", "forcecwd .", bin},
        {"sibling folder", "", "forcecwd ..\\data", data},
        {"absolute folder", "", "forcecwd " + data, data},
        {"variable", "", "forcecwd=%NUV_DATA%", data},
        {"external file first", "forcecwd ..\\data", "forcecwd .", data},
        {"missing folder", "", "forcecwd ..\\missing", start},
        {"file instead of folder", "", "forcecwd ..\\file.txt", start},
        {"300 characters", "", "forcecwd " + std::string(300, 'x'), start},
        {"expands past the limit", "", "forcecwd %NUV_LONG%", start},
        {"100 000 characters", "", "forcecwd " + std::string(100000, 'x'), start},
    };
    for (const Case& c : cases) EXPECT_EQ(switchWith(c.external, c.embedded), c.expected) << c.what;
}
