/*
 * Checks how %NAME% references in configuration values are replaced from the process environment,
 * and how expanded values are gathered. The fixture sets a known group of variables before each
 * test, and the tests go from reading one variable, through expanding a string, to collectValue
 * and collectPathList, which expand and then store. The path test also swaps the global
 * application and start folders, which it must put back.
 */
#include "config/app_paths.h"
#include "config/environment.h"
#include "config/expand.h"
#include "text/string_list.h"

#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

std::string text(const TextBuffer& buffer) { return std::string(buffer.c_str(), buffer.length()); }

// Passes the length explicitly, so the input is taken as counted bytes.
std::string expand(const std::string& value)
{
    return text(expandEnvironment(TextBuffer(value.data(), static_cast<int>(value.size()))));
}

class Expansion : public testing::Test {
protected:
    // These are real variables of the test process and nothing removes them afterwards. A null
    // value deletes a variable, while an empty string defines one with no text; the tests rely on
    // that difference.
    void SetUp() override
    {
        SetEnvironmentVariableA("HOME", "D:\\h");
        SetEnvironmentVariableA("TEMP", "C:\\t");
        SetEnvironmentVariableA("NOPE", nullptr);
        SetEnvironmentVariableA("EMPTY", "");
        SetEnvironmentVariableA("REFERS", "%HOME%");
        SetEnvironmentVariableA("TWO WORDS", "spaced");
        SetEnvironmentVariableA("SEMI", "x;y");
        SetEnvironmentVariableA("EQ", "v");
        SetEnvironmentVariableA("\xC4PFEL", "\xE9t\xE9");
        SetEnvironmentVariableA("LONG", std::string(300, 'L').c_str());
    }
};

}  // namespace

TEST_F(Expansion, EnvironmentTellsEmptyFromUndefined)
{
    struct Case { const char* name; bool defined; const char* value; };
    const Case cases[] = {
        {"HOME", true, "D:\\h"},
        {"home", true, "D:\\h"},
        {"hOmE", true, "D:\\h"},
        {"EMPTY", true, ""},
        {"NOPE", false, ""},
        {"", false, ""},
        {"HOM", false, ""},
        {"HOMEX", false, ""},
        {"EQ=v", false, ""},
        {"TWO WORDS", true, "spaced"},
        {"\xC4PFEL", true, "\xE9t\xE9"},
    };
    for (const Case& c : cases) {
        // Starts with old text to show that an undefined name also clears the buffer.
        TextBuffer value("stale");
        EXPECT_EQ(readEnvironment(c.name, value), c.defined) << c.name;
        EXPECT_EQ(text(value), c.value) << c.name;
    }
}

TEST_F(Expansion, ReplacesReferencesToDefinedVariables)
{
    struct Case { std::string input, result; };
    // A percent sign opens a reference only if the text up to the next one names a defined
    // variable. Otherwise it is copied and the next sign may open one: in "%NOPE%TEMP%" the first
    // pair fails, then "%TEMP%" is replaced, giving "%NOPEC:\t". Replaced text is not scanned
    // again, so "%REFERS%" stays "%HOME%". "%EQ=v%" must not match the environment entry EQ=v.
    const Case cases[] = {
        {"%HOME%\\lib\\x.jar", "D:\\h\\lib\\x.jar"},
        {"%home%\\x.jar", "D:\\h\\x.jar"},
        {"%HOME%%TEMP%", "D:\\hC:\\t"},
        {"%NOPE%\\x.jar", "%NOPE%\\x.jar"},
        {"50% of %TEMP%", "50% of C:\\t"},
        {"%NOPE%TEMP%", "%NOPEC:\\t"},
        {"100%%", "100%%"},
        {"%HOME", "%HOME"},
        {"no reference at all", "no reference at all"},
        {"", ""},
        {"%", "%"},
        {"%%", "%%"},
        {"%%%", "%%%"},
        {"x%EMPTY%y", "xy"},
        {"%EMPTY%", ""},
        {"%REFERS%", "%HOME%"},
        {"%REFERS%%HOME%", "%HOME%D:\\h"},
        {"%HOME%%", "D:\\h%"},
        {"%%HOME%", "%D:\\h"},
        {"%NOPE%%HOME%", "%NOPE%D:\\h"},
        {"%TWO WORDS%", "spaced"},
        {"% HOME%", "% HOME%"},
        {"%EQ=v%", "%EQ=v%"},
        {"%\xC4PFEL%\xFF", "\xE9t\xE9\xFF"},
        {"a%SEMI%b", "ax;yb"},
        {"%LONG%\\%LONG%", std::string(300, 'L') + "\\" + std::string(300, 'L')},
    };
    for (const Case& c : cases) EXPECT_EQ(expand(c.input), c.result) << c.input;
}

// The lookup has to ask the live environment; a copy taken at start would miss the new variable
// and keep the deleted one.
TEST_F(Expansion, SeesVariablesSetAfterStart)
{
    SetEnvironmentVariableA("NUV_LATE", "late");
    EXPECT_EQ(expand("%nuv_late%"), "late");
    SetEnvironmentVariableA("NUV_LATE", nullptr);
    EXPECT_EQ(expand("%nuv_late%"), "%nuv_late%");
}

TEST_F(Expansion, ManyReferencesInOneLongValue)
{
    std::string input, expected;
    // Each round adds 13 bytes of input and 11 of output, 26000 and 22000 in total, with replaced
    // and kept references alternating.
    for (int i = 0; i < 2000; ++i) {
        input += "%HOME%%NOPE%;";
        expected += "D:\\h%NOPE%;";
    }
    EXPECT_EQ(expand(input), expected);
}

TEST_F(Expansion, CollectValueKeepsEachValueAsOneEntry)
{
    // Semicolons and spaces do not split a value here, and empty values still take an entry, so
    // the count equals the number of calls.
    const char* values[] = {"-Da=%HOME%", "a;b c", "", "%EMPTY%", "%REFERS%", "-Xmx%NOPE%"};
    const Values expected = {"-Da=D:\\h", "a;b c", "", "", "%HOME%", "-Xmx%NOPE%"};
    StringList list;
    for (const char* value : values) collectValue(&list, value);
    ASSERT_EQ(list.count(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(std::string(list.at(i)), expected[i]) << i;
        // Entries lie back to back, each followed by one zero byte.
        if (i > 0) {
            // On char pointers this compares addresses, not text. The first entry has 8
            // characters, so the second must start 9 bytes after it.
            EXPECT_EQ(list.at(i), list.at(i - 1) + expected[i - 1].size() + 1) << i;
        }
    }
}

TEST_F(Expansion, CollectPathListSplitsExpandsAndResolves)
{
    const std::string root = scratchFolder("collect_path_list");
    const std::string app = root + "app\\", start = root + "start\\";
    makeFolders(app + "a");
    makeFolders(start + "b");
    makeFolders(start + "a");
    TextBuffer savedApp = appFolder, savedStart = startFolder;
    appFolder = TextBuffer(app.c_str());
    startFolder = TextBuffer(start.c_str());

    struct Case { const char* value; std::string appended; };
    // The list is split at semicolons before expansion. Empty pieces are dropped, but "%EMPTY%" is
    // not empty when split and ends up as the application folder itself, and the semicolon from
    // "%SEMI%" does not split again. A relative piece goes to the application folder if it exists
    // there, as "a" does in both, then to the start folder, as "b" does; if found in neither, it
    // gets the application folder.
    const Case cases[] = {
        {"a;;b;", ";" + app + "a;" + start + "b"},
        {";a", ";" + app + "a"},
        {"", ""},
        {";", ""},
        {";;;", ""},
        {"%EMPTY%", ";" + app},
        {"%SEMI%", ";" + app + "x;y"},
        {" ", ";" + app + " "},
        {"\\shared\\x.jar;D:lib;//srv/s", ";\\shared\\x.jar;D:lib;//srv/s"},
        {"%HOME%\\x.jar", ";D:\\h\\x.jar"},
        {"%NOPE%", ";" + app + "%NOPE%"},
        {"%LONG%", ";" + app + std::string(300, 'L')},
    };
    for (const Case& c : cases) {
        // The text already present must survive, with each new piece added behind its own
        // semicolon.
        TextBuffer paths("exe");
        collectPathList(&paths, c.value);
        EXPECT_EQ(text(paths), "exe" + c.appended) << c.value;
    }
    appFolder = savedApp;
    startFolder = savedStart;
}
