// Paths in the process's real ANSI code page: run in 1252, 936 and 950 (tests/locales.cmake).
// In the double-byte code pages the second byte of a character can be 0x5C, the byte of "\";
// in every code page a path can hold characters that the code page has no form for.
#include "launch/working_directory.h"
#include "text/path_text.h"

#include "code_page_text.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Ends in CR LF so that a test can append its own configuration lines directly. The path is
// relative: placeRuntime puts the library where it leads from the exe's folder.
const char runtimeLine[] = "jvmdll rt\\bin\\client\\jvm.dll\r\n";

// The stand-in logs option texts in UTF-8.
std::string logged(const std::string& ansiText) { return narrow(widen(ansiText), CP_UTF8); }

// True for 936 and 950, where a character takes at most two bytes, and false for 1252. A failed
// query also counts as false.
bool isDoubleByteCodePage()
{
    CPINFO info;
    return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2;
}

// Korean, which none of the three code pages holds.
const std::wstring outsideName = L"\uD55C\uAD6D\uC5B4";

}  // namespace

// The expected values below depend on the active code page, so a run in the wrong one must fail
// here rather than pass with other expectations. The assertion on the variable stops the test
// before a null pointer could reach atoi.
TEST(CodePage, IsTheOneThisRunAskedFor)
{
    const char* expected = std::getenv("NUV_EXPECT_CODE_PAGE");
    ASSERT_NE(expected, nullptr) << "run through tests/locales.cmake";
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(expected)));
}

// Runs the same bytes through the path functions in each code page. The expected values differ
// because a 0x5C byte that follows a lead byte belongs to that character and separates nothing.
TEST(CodePage, SeparatorsAreFoundByCharacterNotByByte)
{
    const bool dbcs = isDoubleByteCodePage();
    // A5 5C is one character in 936 and 950, two ("\xA5" and "\") in 1252.
    const std::string character = "\xA5\x5C";
    struct Case {
        std::string path;
        // Zero-based byte index, not a character index, and -1 when the path has no separator.
        int lastSeparator;
        std::string folder;
    };
    // In the first path the bytes A5 5C stand at indexes 5 and 6. In 1252 index 6 is a real
    // separator and the whole text is the folder; in a double-byte code page the last separator is
    // at 4. The fourth path shows that "/" does not count while the flag is false, and the last
    // one ends in a lead byte with no second byte after it.
    const Case cases[] = {
        {"C:\\d\\" + character, dbcs ? 4 : 6, dbcs ? "C:\\d\\" : "C:\\d\\" + character},
        {"C:\\" + character + "\\x.exe", 5, "C:\\" + character + "\\"},
        {character + character, dbcs ? -1 : 3, dbcs ? "" : character + character},
        {"C:\\d\\" + character + "/x", dbcs ? 4 : 6, dbcs ? "C:\\d\\" : "C:\\d\\" + character},
        {"C:\\d\\\xA5", 4, "C:\\d\\"},
    };
    for (const Case& c : cases) {
        TextBuffer path(c.path.c_str());
        EXPECT_EQ(findLastSeparator(path, false), c.lastSeparator) << c.path;
        // No path here ends in "/", so accepting slashes does not change the answer and it can be
        // worked out from the backslash position.
        EXPECT_EQ(endsWithSeparator(path, true), c.lastSeparator == static_cast<int>(c.path.size()) - 1) << c.path;
        EXPECT_EQ(std::string(folderOf(path).c_str()), c.folder) << c.path;
    }
    // With the flag set, the "/" at index 4 counts. In 1252 the 0x5C at index 6 comes later and
    // wins.
    EXPECT_EQ(findLastSeparator(TextBuffer(("C:/d/" + character).c_str()), true), dbcs ? 4 : 6);
    EXPECT_EQ(characterCount(TextBuffer(("ab" + character).c_str())), dbcs ? 3 : 4);
}

// A rooted forcecwd on a network share stays on the share, whose name may end in such a byte.
TEST(CodePage, ShareRootsAreFoundByCharacter)
{
    std::vector<std::string> names = trailBackslashCharacters();
    if (names.empty()) GTEST_SKIP() << "code page " << GetACP() << " has no 0x5C trail bytes";
    struct Case { std::string base, path, expected; };
    // A rooted "\x" replaces everything after server and share. In the third case the base ends in
    // a 0x5C byte that is half of a character, so a separator still has to be inserted before "x";
    // taking that byte for one would glue the two names together.
    const Case cases[] = {
        {"\\\\" + names[0] + "\\share\\app\\", "\\x", "\\\\" + names[0] + "\\share\\x"},
        {"\\\\server\\" + names[0] + "\\app\\", "\\x", "\\\\server\\" + names[0] + "\\x"},
        {"\\\\server\\" + names[0], "x", "\\\\server\\" + names[0] + "\\x"},
    };
    for (const Case& c : cases) {
        char out[2 * MAX_PATH];
        // A length that does not fit the buffer is compared as empty text below, so the test fails
        // without reading past the end of out.
        DWORD length = resolveAgainstBase(c.base.c_str(), c.path.c_str(), out, sizeof out);
        EXPECT_EQ(std::string(out, length < sizeof out ? length : 0), c.expected) << c.base << " " << c.path;
    }
}

namespace {

struct Started {
    ProcessResult result;
    std::vector<std::string> log;

    // Takes the text after the first space that follows "extraInfo=" in each option line and
    // returns what comes after the prefix in the first match. For an option text "-Dfrom.cfg=1"
    // and the prefix "-Dfrom.cfg=" that is "1".
    std::string option(const std::string& prefix) const
    {
        for (const std::string& line : logLinesStartingWith(log, "option[")) {
            std::string text = line.substr(line.find(' ', line.find("extraInfo=")) + 1);
            if (text.compare(0, prefix.size(), prefix) == 0) return text.substr(prefix.size());
        }
        // A marker instead of empty text, so that a missing option cannot be mistaken for one with
        // an empty value.
        return "<no " + prefix + ">";
    }
    // Demands exactly one start of the main class and no message box, so a launch that ran but
    // also complained does not pass.
    bool mainRan() const { return logLinesStartingWith(log, "main app/Main").size() == 1 && result.boxes.empty(); }
};

// An application file started against the stand-in, in folders a test names.
class CodePageLaunch : public testing::Test {
protected:
    void SetUp() override
    {
        // The locale runs of this program may run at once.
        root = scratchFolder(std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                             std::to_string(GetACP()));
        options.removeEnvironment = machineLaunchVariables;
        // The log path must be the one that start() deletes and reads, and the class must match
        // the "mainclass app.Main" line the tests write.
        options.setEnvironment = {{"STUBJVM_LOG", root + "stub.log"}, {"STUBJVM_CLASSES", "app.Main:main"}};
    }

    // Appends without looking for an earlier entry of the same name. A test that launches several
    // times has to restore options itself.
    void setVariable(const std::string& name, const std::string& value)
    {
        options.setEnvironment.push_back({name, value});
    }

    // A runtime under `folder` (ending in "\"), where runtimeLine finds it.
    void placeRuntime(const std::string& folder)
    {
        makeFolders(folder + "rt\\bin\\client\\");
        copyFileTo(stubJvmPath(), folder + "rt\\bin\\client\\jvm.dll");
    }

    // The two paths must name the same file: the wide one is launched, the ANSI one is used for
    // writing. They differ where the code page cannot express the real name. The old log is
    // deleted first, so a run that writes none is not judged by the log of the run before.
    Started start(const std::wstring& program, const std::string& writtenAs, const std::string& comment)
    {
        writeLauncherFile(writtenAs, comment);
        DeleteFileA((root + "stub.log").c_str());
        Started run;
        run.result = runProcess(program, options);
        run.log = readStubJvmLog(root + "stub.log");
        EXPECT_TRUE(run.result.exited);
        return run;
    }
    // For programs whose path the code page can express, where one spelling serves both purposes.
    Started start(const std::string& program, const std::string& comment) { return start(widen(program), program, comment); }

    std::string root;
    // Shared by all launches of one test; changes stay in force until the test undoes them.
    ProcessOptions options;
};

}  // namespace

// Uses one character for the exe's folder and another for the exe, its .cfg, a libs folder and a
// second runtime home. Each case then reaches a file through one of these names, which a search by
// bytes would split in the middle.
TEST_F(CodePageLaunch, TrailBytesAreNoSeparators)
{
    std::vector<std::string> names = trailBackslashCharacters();
    if (names.size() < 2) GTEST_SKIP() << "code page " << GetACP() << " has no 0x5C trail bytes";
    const std::string& a = names[0];
    const std::string& b = names[1];
    // Folder and exe named by such characters; everything relative found from there.
    const std::string folder = root + a + "\\";
    const std::string app = folder + b + ".exe";
    makeFolders(folder);
    placeRuntime(folder);
    // Every case checks this property, which shows that the .cfg name was derived correctly from
    // an exe name ending in such a character.
    writeFile(folder + b + ".cfg", "property from.cfg=1\r\n");
    makeFolders(folder + b + "\\");
    writeFile(folder + b + "\\lib.jar", zipArchive(""));
    // This folder serves twice: as the start-up folder that holds start.jar and as the runtime
    // home that JRE_HOME names without a closing separator.
    makeFolders(root + b + "\\bin\\client\\");
    writeFile(root + b + "\\start.jar", "");
    copyFileTo(stubJvmPath(), root + b + "\\bin\\client\\jvm.dll");

    struct Case {
        const char* name;
        std::string comment;
        std::string startFolder;
        std::vector<std::pair<std::string, std::string>> variables;
        std::string classPath;  // empty: not checked
    };
    // The libs entry is found from the exe's folder, the classpath entry from the start-up folder,
    // and the exe itself comes first in the class path. In the last case "..\" plus the folder's
    // name leads from the exe's folder back to itself, where "rt" lies; the start-up folder holds
    // no "rt".
    const Case cases[] = {
        {"the exe's folder and name", std::string(runtimeLine) + "mainclass app.Main", "", {}, app},
        {"a libs folder", std::string(runtimeLine) + "libs " + b + "\r\nmainclass app.Main", "", {},
         app + ";" + folder + b + "\\lib.jar"},
        {"a start-up folder", std::string(runtimeLine) + "classpath start.jar\r\nmainclass app.Main", root + b, {},
         app + ";" + root + b + "\\start.jar"},
        {"JRE_HOME ending in such a character", "jre_order e\r\nmainclass app.Main", "", {{"JRE_HOME", root + b}},
         ""},
        {"JRE_HOME relative to forcecwd", "jre_order e\r\nforcecwd ..\\" + a + "\r\nmainclass app.Main", root,
         {{"JRE_HOME", "rt"}}, ""},
    };
    for (const Case& c : cases) {
        // The copy is put back after the launch, so that JRE_HOME from one case does not reach the
        // next.
        ProcessOptions saved = options;
        options.workingDirectory = c.startFolder;
        for (const auto& variable : c.variables) setVariable(variable.first, variable.second);
        Started run = start(app, c.comment);
        options = saved;
        EXPECT_TRUE(run.mainRan()) << c.name;
        EXPECT_EQ(run.option("-Dnuv.app.path="), logged(app)) << c.name;
        // The home stays the exe's folder, with its closing separator, even when the start-up
        // folder or forcecwd differs.
        EXPECT_EQ(run.option("-Dapplication.home="), logged(folder)) << c.name;
        EXPECT_EQ(run.option("-Dfrom.cfg="), "1") << c.name;
        if (!c.classPath.empty()) {
            EXPECT_EQ(run.option("-Djava.class.path="), logged(c.classPath)) << c.name;
        }
    }
}

// Fewer than 260 characters, but more than 260 bytes: the path must be read whole.
TEST_F(CodePageLaunch, LongDoubleBytePathsAreReadWhole)
{
    std::vector<std::string> names = trailBackslashCharacters();
    if (names.empty()) GTEST_SKIP() << "code page " << GetACP() << " is not a double-byte one";
    std::string folder = root;
    int characters = static_cast<int>(folder.size());
    // Each pass adds 21 characters but 41 bytes. A root of 60 ASCII characters needs seven passes,
    // giving 207 characters and 347 bytes. The loop ends at 220 characters at most if the root is
    // below 200, so the 21 characters of the runtime's path still fit within MAX_PATH.
    while (characters < 200) {
        for (int i = 0; i < 20; ++i) folder += names[0];
        folder += "\\";
        characters += 21;
    }
    makeFolders(folder);
    placeRuntime(folder);
    const std::string app = folder + "app.exe";
    // These two checks guard the premise: with a root of unsuitable length the test would prove
    // nothing about bytes against characters.
    ASSERT_GT(app.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_LT(widen(app).size(), static_cast<size_t>(MAX_PATH));
    Started run = start(app, std::string(runtimeLine) + "mainclass app.Main");
    EXPECT_TRUE(run.mainRan());
    EXPECT_EQ(run.option("-Dnuv.app.path="), logged(app));
}

// Folders the code page cannot name are reached through their short names, which are ASCII.
TEST_F(CodePageLaunch, PathsOutsideTheCodePageUseShortNames)
{
    const std::wstring folder = widen(root) + outsideName;
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr)) << GetLastError() << " " << root;
    const std::wstring libs = folder + L"\\" + outsideName + L"2";
    ASSERT_TRUE(CreateDirectoryW(libs.c_str(), nullptr));
    const std::wstring startFolder = widen(root) + L"start" + outsideName;
    ASSERT_TRUE(CreateDirectoryW(startFolder.c_str(), nullptr));
    const std::string shortFolder = narrow(shortPath(folder));
    ASSERT_FALSE(shortFolder.empty());
    // If the short path survives the trip through the code page, it holds no character that was
    // replaced on the way. Everything below that writes through an ANSI path relies on this.
    ASSERT_EQ(widen(shortFolder), shortPath(folder)) << "Wine made no short name";
    placeRuntime(shortFolder + "\\");
    writeFile(narrow(shortPath(libs)) + "\\a.jar", zipArchive(""));
    // The long name has to be created with the wide call, since no ANSI path can spell it. The
    // handle denies sharing, so it must be closed before the launcher looks at the folder.
    HANDLE jar = CreateFileW((libs + L"\\" + outsideName + L".jar").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(jar, INVALID_HANDLE_VALUE);
    CloseHandle(jar);
    writeFile(shortFolder + "\\app.cfg", "property from.cfg=1\r\n");
    writeFile(narrow(shortPath(startFolder)) + "\\x.jar", "");

    options.wideWorkingDirectory = startFolder;
    const std::wstring app = folder + L"\\app.exe";
    // The program is started under its long name, as a user would start it. The libs value is the
    // short libs path without the folder and its separator, which leaves a relative name.
    Started run = start(app, shortFolder + "\\app.exe",
                    std::string(runtimeLine) + "libs " + narrow(shortPath(libs)).substr(shortFolder.size() + 1) +
                        "\r\nclasspath x.jar\r\nmainclass app.Main");
    EXPECT_TRUE(run.mainRan());
    EXPECT_EQ(run.option("-Dfrom.cfg="), "1");
    const std::string appPath = run.option("-Dnuv.app.path=");
    const std::string home = run.option("-Dapplication.home=");
    // A question mark is the usual replacement for a character that the code page lacks, and no
    // Windows file name can contain one.
    EXPECT_EQ(appPath.find('?'), std::string::npos) << appPath;
    EXPECT_EQ(longPath(widen(appPath)), app) << appPath;
    EXPECT_EQ(longPath(widen(home)), folder + L"\\") << home;
    // Only the component the code page cannot hold is shortened.
    EXPECT_EQ(appPath.substr(appPath.size() - 8), "\\app.exe");
    const std::string classPath = run.option("-Djava.class.path=");
    std::vector<std::wstring> entries;
    // Running while begin is at most the size makes a trailing ";" yield an empty entry, so a
    // stray separator shows up in the count checked below.
    for (size_t begin = 0, end; begin <= classPath.size(); begin = end + 1) {
        end = classPath.find(';', begin);
        if (end == std::string::npos) end = classPath.size();
        entries.push_back(longPath(widen(classPath.substr(begin, end - begin))));
    }
    ASSERT_EQ(entries.size(), 4u) << classPath;
    EXPECT_EQ(entries[0], app);
    EXPECT_EQ(entries[1], startFolder + L"\\x.jar");
    // The order in which the libs folder lists its archives is not part of the expectation, so
    // both lists are sorted before they are compared.
    std::vector<std::wstring> archives = {entries[2], entries[3]};
    std::sort(archives.begin(), archives.end());
    std::vector<std::wstring> expected = {libs + L"\\" + outsideName + L".jar", libs + L"\\a.jar"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(archives, expected) << classPath;
}

// An exe whose own name the code page cannot hold is known by its short name; its .cfg, which
// has a short name of its own, is still the one beside it.
TEST_F(CodePageLaunch, AnExeNamedOutsideTheCodePageReadsItsCfg)
{
    const std::string folder = root + "app\\";
    makeFolders(folder);
    placeRuntime(folder);
    const std::wstring app = widen(folder) + outsideName + L".exe";
    const std::wstring cfg = widen(folder) + outsideName + L".cfg";
    // Both files must exist under their long names first, because only then do they have short
    // names to write through. Writing straight to a short-looking name would create a different
    // file.
    HANDLE created = CreateFileW(app.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);
    created = CreateFileW(cfg.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);
    const std::string shortApp = narrow(shortPath(app));
    ASSERT_EQ(widen(shortApp), shortPath(app)) << "Wine made no short name";
    writeFile(narrow(shortPath(cfg)), "property from.cfg=1\r\n");
    Started run = start(app, shortApp, std::string(runtimeLine) + "mainclass app.Main");
    EXPECT_TRUE(run.mainRan());
    EXPECT_EQ(run.option("-Dfrom.cfg="), "1");
    // Expanding the reported short path has to lead back to the exe's real name.
    EXPECT_EQ(longPath(widen(run.option("-Dnuv.app.path="))), app);
}
