/*
 * Checks how relative paths are resolved against the application folder and then the start folder,
 * how names and patterns are tested for existence, and how the two folders are set from the module
 * path and the current directory. The fixture puts scratch folders into the process-wide appFolder
 * and startFolder before each test and puts the saved values back afterwards. Tests that change
 * the current directory restore it themselves, since the fixture does not.
 */
#include "config/app_paths.h"

#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const TextBuffer& buffer) { return std::string(buffer.c_str(), buffer.length()); }

std::string currentDirectory()
{
    char folder[MAX_PATH];
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    return std::string(folder, length);
}

// Points the two process-wide folders at scratch folders for one test.
class AppPaths : public testing::Test {
protected:
    void SetUp() override
    {
        root = scratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
        // Both folders end in a backslash, since the cases expect a relative path to be appended
        // as it stands.
        app = root + "Tool\\bin\\";
        start = root + "Work\\";
        makeFolders(app);
        makeFolders(start);
        savedApp = appFolder;
        savedStart = startFolder;
        appFolder = TextBuffer(app.c_str());
        startFolder = TextBuffer(start.c_str());
    }
    void TearDown() override
    {
        appFolder = savedApp;
        startFolder = savedStart;
    }
    std::string resolve(const std::string& path) { return text(resolveAppPath(TextBuffer(path.c_str()))); }

    std::string root, app, start;
    TextBuffer savedApp, savedStart;
};

}  // namespace

TEST_F(AppPaths, RelativePathsPreferTheApplicationFolder)
{
    makeFolders(app + "both");
    makeFolders(start + "both");
    makeFolders(start + "startonly");
    writeFile(start + "x.jar", "x");
    makeFolders(root + "Tool\\common");
    writeFile(root + "Tool\\common\\y.jar", "");
    writeFile(app + "z.jar", "");
    // The application folder wins when both match and is also the answer when neither does. A
    // pattern matches like a name but stays unexpanded: "st*only" finds startonly under the start
    // folder and comes back as start + "st*only".
    struct Case { const char* path; std::string resolved; };
    const Case cases[] = {
        {"both", app + "both"},
        {"startonly", start + "startonly"},
        {"neither", app + "neither"},
        {"x.jar", start + "x.jar"},
        {"..\\common\\y.jar", app + "..\\common\\y.jar"},
        {"..\\missing\\y.jar", app + "..\\missing\\y.jar"},
        {"", app},
        {"*.jar", app + "*.jar"},
        {"st*only", start + "st*only"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve(c.path), c.resolved) << c.path;
}

TEST_F(AppPaths, RootedAndDrivePathsStayUnchanged)
{
    // Even a folder of that name under the application folder does not count.
    makeFolders(app + "shared");
    // "D:lib" and "D:" are relative to the current directory of drive D, yet count as drive paths
    // here.
    const char* paths[] = {"\\shared\\lib", "/shared/lib", "\\\\server\\share\\lib", "D:\\lib", "D:lib",
                           "D:", "\\", "/", "Z:/x"};
    for (const char* path : paths) EXPECT_EQ(resolve(path), path) << path;
}

TEST_F(AppPaths, OnlyTheFoldersAtLoadTimeCount)
{
    makeFolders(root + "Elsewhere\\lib");
    std::string saved = currentDirectory();
    // This lib exists only under the current directory, so the fallback to the application folder
    // shows that the current directory is not searched.
    ASSERT_TRUE(SetCurrentDirectoryA((root + "Elsewhere").c_str()));
    EXPECT_EQ(resolve("lib"), app + "lib");
    SetCurrentDirectoryA(saved.c_str());
}

TEST_F(AppPaths, FileExistsFindsFilesAndFoldersByPattern)
{
    writeFile(root + "file.txt", "content");
    writeFile(root + "empty.txt", "");
    // A pattern counts as existing when anything matches it. The names of 300 characters exceed
    // MAX_PATH and must give false.
    struct Case { std::string name; bool exists; };
    const Case cases[] = {
        {root + "file.txt", true},
        {root + "empty.txt", true},
        {root + "FILE.TXT", true},
        {root + "Tool", true},
        {root + "Tool\\bin", true},
        {root + "missing.txt", false},
        {root + "missing\\file.txt", false},
        {root + "*.txt", true},
        {root + "f?le.txt", true},
        {root + "*.jar", false},
        {"", false},
        {std::string(300, 'a'), false},
        {root + std::string(300, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(fileExists(c.name.c_str()), c.exists) << c.name;
}

TEST_F(AppPaths, EstablishedFromTheModuleAndTheCurrentDirectory)
{
    std::string saved = currentDirectory();
    // The start folder ends in one backslash whether or not the current directory was given with
    // one; the root of C: already has it and must not get a second.
    struct Case { std::string current, expectedStart; };
    const Case cases[] = {
        {start, start},
        {start.substr(0, start.size() - 1), start},
        {"C:\\", "C:\\"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(SetCurrentDirectoryA(c.current.c_str())) << c.current;
        TextBuffer modulePath;
        establishAppPaths(modulePath);
        EXPECT_EQ(text(startFolder), c.expectedStart) << c.current;
        char module[MAX_PATH];
        DWORD length = GetModuleFileNameA(nullptr, module, MAX_PATH);
        EXPECT_EQ(text(modulePath), std::string(module, length));
        EXPECT_EQ(text(appFolder), binFolder());
        EXPECT_EQ(text(modulePath).substr(0, appFolder.length()), text(appFolder));
    }
    SetCurrentDirectoryA(saved.c_str());
}
