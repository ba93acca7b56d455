#include "runtime/class_path.h"

#include "config/app_paths.h"
#include "config/launch_config.h"

#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// "~" in a case stands for the scratch folder.
std::string place(const char* text, const std::string& folder)
{
    std::string result;
    for (const char* p = text; *p; ++p) result += *p == '~' ? folder : std::string(1, *p);
    return result;
}

// A name ending in "\" is a folder.
void makeEntry(const std::string& path)
{
    if (path.back() == '\\') return makeFolders(path);
    makeFolders(path.substr(0, path.rfind('\\')));
    writeFile(path, "archive");
}

std::vector<std::string> entriesOf(const std::string& list)
{
    std::vector<std::string> entries;
    for (size_t start = 0; start < list.size();) {
        size_t end = std::min(list.find(';', start), list.size());
        entries.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::string archivesIn(const std::string& folder)
{
    TextBuffer archives;
    collectArchives(folder.c_str(), archives);
    return archives.c_str();
}

// Runs a shell script on the Unix side of Wine, in `folder`: Wine's
// CreateSymbolicLinkA makes no link, and a Unix symbolic link to a folder is
// listed by Wine as a folder (with the reparse-point attribute). Wine cannot
// wait for a Unix process, so the script leaves a marker file when it succeeds.
bool runUnixScript(const std::string& folder, const std::string& script)
{
    std::string unixFolder = unixPath(folder);
    if (unixFolder.empty()) return false;
    std::string marker = folder + "script.done";
    DeleteFileA(marker.c_str());
    writeFile(folder + "script.sh", "cd '" + unixFolder + "' || exit 1\n( " + script + " ) && : > script.done\n");
    std::string command = "/bin/sh \"" + unixFolder + "/script.sh\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hThread) CloseHandle(process.hThread);
    if (process.hProcess) CloseHandle(process.hProcess);
    for (int i = 0; i < 3000; ++i) {
        if (GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
        Sleep(10);
    }
    return false;
}

class ClassPath : public testing::Test {
protected:
    void SetUp() override
    {
        root = scratchFolder("class_path");
        appFolder = (root + "app\\").c_str();
        startFolder = (root + "start\\").c_str();
        makeFolders(root + "app");
        makeFolders(root + "start");
        for (const char* name : {"CLASSPATH", "CLASS_PATH", "CP", "HOME", "NUV_LIBS"})
            SetEnvironmentVariableA(name, nullptr);
    }

    std::string classPathFor(const std::string& configText)
    {
        return LaunchConfig(configText.c_str(), "").buildClassPath().c_str();
    }

    std::string root;
};

TEST_F(ClassPath, WorkedExample)
{
    appFolder = startFolder;
    std::string app = startFolder.c_str();
    for (const char* entry : {"lib\\a.JAR", "lib\\readme.txt", "lib\\ext\\b.zip"}) makeEntry(app + entry);
    SetEnvironmentVariableA("HOME", "D:\\h");
    std::string exe = binFolder() + "class_path_test.exe";
    // Wine lists folder entries sorted by name, so a.JAR comes before ext.
    EXPECT_EQ(classPathFor("classpath conf;%HOME%\\x.jar\r\nlibs lib"),
              exe + ";" + app + "conf;D:\\h\\x.jar;" + app + "lib\\a.JAR;" + app + "lib\\ext\\b.zip");
}

TEST_F(ClassPath, Sources)
{
    struct Case {
        const char* what;
        const char* config;
        std::vector<const char*> entries;
        const char* cp;  // variables, nullptr: undefined
        const char* classPathVariable;
        const char* classPathUnderscore;
        const char* expected;  // after the executable's path
    };
    const Case cases[] = {
        {"nothing configured", "", {}, nullptr, nullptr, nullptr, ""},
        {"empty pieces skipped", "classpath ;;a;;", {}, nullptr, nullptr, nullptr, ";~app\\a"},
        {"two classpath lines in order", "classpath b;a\r\nclasspath c", {}, nullptr, nullptr, nullptr,
         ";~app\\b;~app\\a;~app\\c"},
        {"split before expansion", "classpath %CP%", {}, "x;y", nullptr, nullptr, ";~app\\x;y"},
        {"classpath under the start folder", "classpath conf", {"start\\conf\\"}, nullptr, nullptr, nullptr,
         ";~start\\conf"},
        {"CLASSPATH empty", "", {}, nullptr, "", nullptr, ";"},
        {"CLASSPATH and CLASS_PATH unchanged", "", {}, nullptr, "p;%CP%", "q", ";p;%CP%;q"},
        {"CLASS_PATH alone", "", {}, nullptr, nullptr, "q", ";q"},
        {"classpath, variables, then libs", "libs lib\r\nclasspath a", {"app\\lib\\z.jar"}, nullptr, "p",
         nullptr, ";~app\\a;p;~app\\lib\\z.jar"},
        {"libs naming a file", "libs lib\\x.jar", {"app\\lib\\x.jar"}, nullptr, nullptr, nullptr, ""},
        {"libs naming a missing folder", "libs nothing", {}, nullptr, nullptr, nullptr, ""},
        {"libs with an empty value scans the application folder", "libs", {"app\\lib\\a.jar"}, nullptr,
         nullptr, nullptr, ";~app\\lib\\a.jar"},
        {"the same folder twice", "libs lib\r\nlibs lib", {"app\\lib\\a.jar"}, nullptr, nullptr, nullptr,
         ";~app\\lib\\a.jar;~app\\lib\\a.jar"},
        {"libs under the start folder", "libs lib", {"start\\lib\\a.jar"}, nullptr, nullptr, nullptr,
         ";~start\\lib\\a.jar"},
        {"libs ending in /", "libs lib/", {"app\\lib\\sub\\a.jar"}, nullptr, nullptr, nullptr,
         ";~app\\lib/sub\\a.jar"},
        {"libs ending in \\", "libs lib\\", {"app\\lib\\a.jar"}, nullptr, nullptr, nullptr, ";~app\\lib\\a.jar"},
        {"libs expanded, not split", "libs %NUV_LIBS%", {"app\\a;b\\x.zip"}, nullptr, nullptr, nullptr,
         ";~app\\a;b\\x.zip"},
    };
    for (const Case& c : cases) {
        root = scratchFolder("class_path_sources");
        appFolder = (root + "app\\").c_str();
        startFolder = (root + "start\\").c_str();
        makeFolders(root + "app");
        for (const char* entry : c.entries) makeEntry(root + entry);
        SetEnvironmentVariableA("CP", c.cp);
        SetEnvironmentVariableA("CLASSPATH", c.classPathVariable);
        SetEnvironmentVariableA("CLASS_PATH", c.classPathUnderscore);
        SetEnvironmentVariableA("NUV_LIBS", "a;b");
        LaunchConfig config(place(c.config, root).c_str(), "");
        std::string exe = config.getAppPath().c_str();
        EXPECT_EQ(std::string(config.buildClassPath().c_str()), exe + place(c.expected, root)) << c.what;
    }
}

TEST_F(ClassPath, ArchivesByTheirLastExtension)
{
    std::string lib = root + "lib\\";
    for (const char* entry : {"x.jar.bak", "x.Zip", ".jar", "old.jar\\inner.jar", "readme.txt", "jar", "x.jarx",
                              "X.JAR", "y.tar.zip", "old.zip\\"})
        makeEntry(lib + entry);
    std::vector<std::string> found = entriesOf(archivesIn(root + "lib"));
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected = {"", lib + ".jar", lib + "old.jar\\inner.jar", lib + "X.JAR",
                                         lib + "x.Zip", lib + "y.tar.zip"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << "the list begins with \";\"";
}

TEST_F(ClassPath, SubFoldersAreScannedWhereTheyAreListed)
{
    std::string lib = root + "lib\\";
    for (const char* entry : {"a\\1.jar", "b.jar", "c\\d\\2.jar", "c\\3.jar", "e.zip"}) makeEntry(lib + entry);
    // Wine lists entries sorted by name: a, b.jar, c (3.jar, d), e.zip.
    EXPECT_EQ(archivesIn(root + "lib"),
              place(";~lib\\a\\1.jar;~lib\\b.jar;~lib\\c\\3.jar;~lib\\c\\d\\2.jar;~lib\\e.zip", root));
}

TEST_F(ClassPath, LinksBackToEnclosingFoldersAreNotFollowed)
{
    std::string tree = root + "tree\\";
    for (const char* entry : {"a.jar", "other\\c.jar", "sub\\b.jar"}) makeEntry(tree + entry);
    // back leads to tree and here to sub itself (cycles); alias and alias2 lead
    // to other, which is no folder they lie in. -f replaces links left by an
    // interrupted run, which the scratch folder's clean-up cannot remove.
    ASSERT_TRUE(runUnixScript(root, "cd tree/sub && ln -sfn .. back && ln -sfn . here && ln -sfn ../other alias && "
                                    "ln -sfn ../other alias2"))
        << "needs Wine";
    ASSERT_NE(GetFileAttributesA((tree + "sub\\back\\sub\\here\\back\\a.jar").c_str()), INVALID_FILE_ATTRIBUTES)
        << "the links lead back";

    // Wine lists names sorted: tree holds a.jar, other, sub; sub holds alias,
    // alias2, b.jar, back, here. other is scanned once as itself and once
    // through alias; alias2 leads where a link already led; back and here
    // lead to folders being scanned.
    EXPECT_EQ(archivesIn(tree),
              place(";~tree\\a.jar;~tree\\other\\c.jar;~tree\\sub\\alias\\c.jar;~tree\\sub\\b.jar", root));
    // Started inside the cycle, the scan still sees each folder once.
    EXPECT_EQ(archivesIn(tree + "sub\\back"),
              place(";~tree\\sub\\back\\a.jar;~tree\\sub\\back\\other\\c.jar;~tree\\sub\\back\\sub\\alias\\c.jar;"
                    "~tree\\sub\\back\\sub\\b.jar",
                    root));

    EXPECT_TRUE(runUnixScript(root, "rm -r tree"));
}

TEST_F(ClassPath, ChainsOfLinksDoNotMultiplyTheScan)
{
    // lattice\L01 to L20 each hold a.jar; L01 to L19 also hold links x and y to
    // the next one, so without a check L01 alone would be scanned through 2^19 routes.
    const int levels = 20;
    auto level = [](int k) { return std::string(k < 10 ? "L0" : "L") + std::to_string(k); };
    for (int k = 1; k <= levels; ++k) makeEntry(root + "lattice\\" + level(k) + "\\a.jar");
    ASSERT_TRUE(runUnixScript(root, "cd lattice && for k in $(seq 1 19); do next=$(printf L%02d $((k + 1))); "
                                    "here=$(printf L%02d $k); ln -sfn ../$next $here/x && ln -sfn ../$next $here/y "
                                    "|| exit 1; done"))
        << "needs Wine";

    // Through L01 every level is entered once along x; y always leads where x
    // already led. The later levels, scanned as themselves, add their own a.jar.
    std::string expected;
    std::string route = root + "lattice\\" + level(1) + "\\";
    for (int k = 1; k <= levels; ++k, route += "x\\") expected += ";" + route + "a.jar";
    for (int k = 2; k <= levels; ++k) expected += ";" + root + "lattice\\" + level(k) + "\\a.jar";
    EXPECT_EQ(archivesIn(root + "lattice"), expected);

    EXPECT_TRUE(runUnixScript(root, "rm -r lattice"));
}

TEST_F(ClassPath, DeepTreeEndsWhereThePathLimitIs)
{
    // 150 nested folders d, far beyond 260 characters, with a.jar in each: made
    // on the Unix side, since the Windows calls cannot reach the lower ones.
    ASSERT_TRUE(runUnixScript(root, "rm -rf deep && mkdir deep && cd deep && "
                                    "for i in $(seq 150); do mkdir d && cd d && : > a.jar || exit 1; done"))
        << "needs Wine";
    std::vector<std::string> reachable;
    for (std::string folder = root + "deep\\d\\";; folder += "d\\") {
        std::string archive = folder + "a.jar";
        if (GetFileAttributesA(archive.c_str()) == INVALID_FILE_ATTRIBUTES) break;
        reachable.push_back(archive);
    }
    ASSERT_GT(reachable.size(), 50u);
    ASSERT_LT(reachable.size(), 150u);

    std::vector<std::string> found = entriesOf(archivesIn(root + "deep"));
    ASSERT_GT(found.size(), reachable.size());
    EXPECT_EQ(found[0], "");
    EXPECT_TRUE(std::equal(reachable.begin(), reachable.end(), found.begin() + 1))
        << "every reachable archive, top down";
    EXPECT_LT(found.size(), 150u) << "the bottom is not reached";

    EXPECT_TRUE(runUnixScript(root, "rm -r deep"));
}

}  // namespace
