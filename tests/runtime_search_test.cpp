#include "config/app_paths.h"
#include "config/environment.h"
#include "config/launch_config.h"

#include "foreign_jvm.h"
#include "registry_records.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Source s of jre_order reads the first of these keys, i the second, j the next three in the order
// listed, and a the last.
const char javaSoftKey[] = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
const char ibmKey[] = "SOFTWARE\\IBM\\Java2 Runtime Environment";
const char javaSoftJreKey[] = "SOFTWARE\\JavaSoft\\JRE";
const char javaSoftJdkKey[] = "SOFTWARE\\JavaSoft\\JDK";
const char javaSoftJdk8Key[] = "SOFTWARE\\JavaSoft\\Java Development Kit";
const char adoptiumJreKey[] = "SOFTWARE\\Eclipse Adoptium\\JRE";

// "~" in a case stands for the case's folder, "^" for the same folder written with "/".
std::string place(const char* text, const std::string& folder)
{
    std::string slashed = folder;
    for (char& c : slashed)
        if (c == '\\') c = '/';
    std::string result;
    for (const char* p = text; *p; ++p) {
        if (*p == '~') result += folder;
        else if (*p == '^') result += slashed;
        else result += *p;
    }
    return result;
}

void makeFile(const std::string& path)
{
    // The path needs a backslash: without one, rfind gives npos and the whole path would be
    // created as a folder. The text written is no PE image, so the search does not take it for a
    // library of another machine.
    makeFolders(path.substr(0, path.rfind('\\')));
    writeFile(path, "stand-in runtime for " + path);
}

// nullptr removes the variable; "" defines it empty.
void setVariable(const char* name, const char* value)
{
    // Reading the variable back confirms that "" leaves it defined but empty, which the empty
    // JRE_HOME case relies on. A failed ASSERT leaves only this function, not the calling test.
    SetEnvironmentVariableA(name, value);
    TextBuffer read;
    ASSERT_EQ(readEnvironment(name, read), value != nullptr) << name;
}

class RuntimeSearch : public testing::Test {
protected:
    void SetUp() override
    {
        root = scratchFolder("runtime_search");
        appFolder = (root + "app\\").c_str();
        startFolder = (root + "start\\").c_str();
        // Variables set on the test machine would otherwise lead the search to an installed Java
        // runtime.
        for (const char* name : {"JRE_HOME", "JAVA_HOME", "NUV_JDK"}) setVariable(name, nullptr);
    }

    std::string root;
};

std::string findWith(const std::string& configText)
{
    // The path is copied into a std::string by the return statement, while config still exists.
    LaunchConfig config(configText.c_str(), TextBuffer());
    return config.findRuntimeLibrary().c_str();
}

TEST_F(RuntimeSearch, RuntimeHomes)
{
    struct Case {
        const char* what;
        std::vector<const char*> files;
        const char* jreHome;   // nullptr: undefined
        const char* javaHome;
        const char* expected;
    };
    // The home's spelling is kept in the result: "^jdk/" keeps its forward slashes and the probe
    // adds backslashes after them. The readme.txt entries only make a home folder exist. An empty
    // JRE_HOME, or one naming a missing folder, does not stop JAVA_HOME from being tried, but a
    // JRE_HOME that yields a library at its last probe still wins over JAVA_HOME's first.
    const Case cases[] = {
        {"JRE_HOME with only bin\\client\\jvm.dll", {"jre\\bin\\client\\jvm.dll"}, "~jre", nullptr,
         "~jre\\bin\\client\\jvm.dll"},
        {"JAVA_HOME written with / and a trailing /", {"jdk\\bin\\jvm.dll"}, nullptr, "^jdk/", "^jdk/bin\\jvm.dll"},
        {"JAVA_HOME with / reaching ..\\jre\\bin\\", {"jdk\\readme.txt", "jre\\bin\\jvm.dll"}, nullptr, "^jdk/",
         "^jdk/..\\jre\\bin\\jvm.dll"},
        {"JRE_HOME empty", {"jdk\\jvm.dll"}, "", "~jdk", "~jdk\\jvm.dll"},
        {"JRE_HOME naming a missing folder", {"jdk\\jvm.dll"}, "~nothing", "~jdk", "~jdk\\jvm.dll"},
        {"both set: JRE_HOME's last probe before JAVA_HOME's first",
         {"home\\x\\readme.txt", "home\\jre\\bin\\server\\jvm.dll", "jdk\\jvm.dll"}, "~home\\x", "~jdk",
         "~home\\x\\..\\jre\\bin\\server\\jvm.dll"},
        {"JDK layout with jre\\bin\\server", {"jdk\\bin\\java.exe", "jdk\\jre\\bin\\server\\jvm.dll"}, nullptr,
         "~jdk\\", "~jdk\\jre\\bin\\server\\jvm.dll"},
        {"the home's own jvm.dll first", {"jre\\jvm.dll", "jre\\bin\\jvm.dll"}, "~jre", nullptr, "~jre\\jvm.dll"},
        {"two levels below a probe folder", {"jre\\bin\\a\\b\\jvm.dll"}, "~jre", nullptr, ""},
        {"neither variable defined", {"jre\\jvm.dll"}, nullptr, nullptr, ""},
    };
    int number = 0;
    for (const Case& c : cases) {
        // A folder of its own for each case keeps files made for earlier cases out of reach.
        std::string folder = root + std::to_string(++number) + "\\";
        for (const char* file : c.files) makeFile(folder + file);
        // The string made by place lives until the end of the whole statement, so the pointer
        // stays valid during the call.
        setVariable("JRE_HOME", c.jreHome ? place(c.jreHome, folder).c_str() : nullptr);
        setVariable("JAVA_HOME", c.javaHome ? place(c.javaHome, folder).c_str() : nullptr);
        LaunchConfig config("", "");
        EXPECT_EQ(std::string(config.searchRuntimeHomes().c_str()), place(c.expected, folder)) << c.what;
    }
}

// Within the runtime homes a library built for another machine is passed over: the next
// sub-folder, probe folder and variable are looked at; the first foreign one is reported.
TEST_F(RuntimeSearch, RuntimeHomesPassOverLibrariesForAnotherMachine)
{
    struct Case {
        const char* what;
        std::vector<const char*> x86, x64;  // libraries copied from the 32-bit stand-in, the 64-bit one
        const char* jreHome;                // nullptr: undefined
        const char* javaHome;
        const char* expected;
        const char* passedOver;             // nullptr: not checked
    };
    const Case cases[] = {
        {"64-bit JRE_HOME, 32-bit JAVA_HOME", {"jdk\\bin\\client\\jvm.dll"}, {"jre\\bin\\server\\jvm.dll"}, "~jre",
         "~jdk", "~jdk\\bin\\client\\jvm.dll", "~jre\\bin\\server\\jvm.dll"},
        {"64-bit in the home, 32-bit in bin\\client", {"jre\\bin\\client\\jvm.dll"}, {"jre\\jvm.dll"}, "~jre",
         nullptr, "~jre\\bin\\client\\jvm.dll", "~jre\\jvm.dll"},
        {"64-bit in bin, 32-bit in jre\\bin\\client", {"jdk\\jre\\bin\\client\\jvm.dll"}, {"jdk\\bin\\jvm.dll"},
         nullptr, "~jdk", "~jdk\\jre\\bin\\client\\jvm.dll", "~jdk\\bin\\jvm.dll"},
        // Found in whichever order the file system lists the two, so what was passed over is not known.
        {"64-bit in one sub-folder, 32-bit in the other", {"jre\\bin\\server\\jvm.dll"},
         {"jre\\bin\\client\\jvm.dll"}, "~jre", nullptr, "~jre\\bin\\server\\jvm.dll", nullptr},
        {"only 64-bit libraries", {}, {"jre\\bin\\server\\jvm.dll", "jdk\\bin\\server\\jvm.dll"}, "~jre", "~jdk",
         "", "~jre\\bin\\server\\jvm.dll"},
        {"32-bit first: nothing passed over", {"jre\\bin\\client\\jvm.dll"}, {"jdk\\bin\\server\\jvm.dll"},
         "~jre", "~jdk", "~jre\\bin\\client\\jvm.dll", ""},
    };
    int number = 0;
    for (const Case& c : cases) {
        std::string folder = root + "machine" + std::to_string(++number) + "\\";
        for (const char* file : c.x86) {
            makeFolders((folder + file).substr(0, (folder + file).rfind('\\')));
            copyFileTo(stubJvmPath(), folder + file);
        }
        for (const char* file : c.x64) {
            makeFolders((folder + file).substr(0, (folder + file).rfind('\\')));
            copyFileTo(foreignMachineJvmPath(), folder + file);
        }
        setVariable("JRE_HOME", c.jreHome ? place(c.jreHome, folder).c_str() : nullptr);
        setVariable("JAVA_HOME", c.javaHome ? place(c.javaHome, folder).c_str() : nullptr);
        TextBuffer passedOver("left over");
        EXPECT_EQ(std::string(LaunchConfig("", "").searchRuntimeHomes(&passedOver).c_str()), place(c.expected, folder))
            << c.what;
        if (c.passedOver) {
            EXPECT_EQ(std::string(passedOver.c_str()), place(c.passedOver, folder)) << c.what;
        }
    }
}

TEST_F(RuntimeSearch, HomeValueIsUsedUnchanged)
{
    makeFile(root + "jre\\bin\\jvm.dll");
    char previous[MAX_PATH];
    // The current directory belongs to the whole process, so it is saved here and put back right
    // after the search, before any comparison can fail.
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    setVariable("JRE_HOME", "jre");
    std::string relative = LaunchConfig("", "").searchRuntimeHomes().c_str();
    SetCurrentDirectoryA(previous);
    setVariable("NUV_JDK", root.c_str());
    // Expanded, this value would name the jre folder under root, where the library made above
    // exists. An empty result therefore shows that the text was taken literally.
    setVariable("JRE_HOME", "%NUV_JDK%jre");
    std::string unexpanded = LaunchConfig("", "").searchRuntimeHomes().c_str();
    EXPECT_EQ(relative, "jre\\bin\\jvm.dll") << "relative to the current directory";
    EXPECT_EQ(unexpanded, "") << "references are not expanded";
}

TEST_F(RuntimeSearch, ConfiguredLibrary)
{
    struct Case {
        const char* what;
        const char* config;
        std::vector<const char*> files;
        const char* expected;
    };
    // A relative path is tried under the app folder first, then under the start folder, and
    // nowhere else. An existing folder is accepted like a file. When there are two jvmdll lines
    // the second is not a fallback, even if the first names a missing file.
    const Case cases[] = {
        {"no jvmdll", "", {"app\\jvm.dll"}, ""},
        {"a missing file", "jvmdll ~jre\\jvm.dll", {}, ""},
        {"an absolute path", "jvmdll ~jre\\jvm.dll", {"jre\\jvm.dll"}, "~jre\\jvm.dll"},
        {"a reference", "jvmdll %NUV_JDK%\\jre\\bin\\client\\jvm.dll", {"jdk\\jre\\bin\\client\\jvm.dll"},
         "~jdk\\jre\\bin\\client\\jvm.dll"},
        {"relative, under both folders", "jvmdll jre\\jvm.dll", {"app\\jre\\jvm.dll", "start\\jre\\jvm.dll"},
         "~app\\jre\\jvm.dll"},
        {"relative, under the start folder only", "jvmdll jre\\jvm.dll", {"start\\jre\\jvm.dll"},
         "~start\\jre\\jvm.dll"},
        {"relative, under neither folder", "jvmdll jre\\jvm.dll", {"jre\\jvm.dll"}, ""},
        {"an existing folder", "jvmdll ~jre", {"jre\\readme.txt"}, "~jre"},
        {"the first line counts", "jvmdll ~gone.dll\r\njvmdll ~jre\\jvm.dll", {"jre\\jvm.dll"}, ""},
    };
    for (const Case& c : cases) {
        // All cases use one folder name and need it emptied each time: app\jre\jvm.dll left by an
        // earlier case would be found by the case where neither folder has it. Both globals must
        // follow the new root, as relative lines are resolved against them.
        root = scratchFolder("runtime_search_c");
        appFolder = (root + "app\\").c_str();
        startFolder = (root + "start\\").c_str();
        for (const char* file : c.files) makeFile(root + file);
        setVariable("NUV_JDK", (root + "jdk").c_str());
        // The order "c" limits the search to the jvmdll line, so no registry record or variable
        // can supply the answer.
        EXPECT_EQ(findWith("jre_order c\r\n" + place(c.config, root)), place(c.expected, root)) << c.what;
    }
}

// Each source yields its own library, so the result tells which source ran.
TEST_F(RuntimeSearch, SearchOrder)
{
    struct Case {
        const char* order;  // nullptr: no jre_order line
        const char* sources;  // the sources that yield a library (j: the JavaSoft JRE key, a: Adoptium)
        char expected;  // the source found, 0 for none
    };
    // Letters match in either case and unknown characters are skipped, so "x-e" means e. An order
    // with no known letter, such as "xyz" or "", falls back to the default c, s, i, e, j, a. Once
    // a known letter is present only the named sources run: "ss" finds nothing if just c, i and e
    // have a library, and "sse" with c and e goes from s to e.
    const Case cases[] = {
        {nullptr, "csie", 'c'}, {nullptr, "sie", 's'}, {nullptr, "ie", 'i'}, {nullptr, "e", 'e'},
        {nullptr, "", 0},       {"", "csie", 'c'},     {"xyz", "csie", 'c'}, {"xyz", "ie", 'i'},
        {"E", "csie", 'e'},     {"e", "csi", 0},       {"e c", "csie", 'e'}, {"e c", "csi", 'c'},
        {"ss", "csie", 's'},    {"ss", "cie", 0},      {"sse", "ce", 'e'},   {"s", "", 0},
        {"s", "cie", 0},        {"ISC", "csie", 'i'},  {"ci", "sie", 'i'},   {"x-e", "csie", 'e'},
        {"ieie", "cs", 0},      {"cCsS", "is", 's'},
        // The sources of newer installers: after the others by default, never unless named otherwise.
        {nullptr, "ja", 'j'},   {nullptr, "a", 'a'},   {nullptr, "eja", 'e'}, {nullptr, "sja", 's'},
        {"", "ja", 'j'},        {"xyz", "a", 'a'},     {"csie", "ja", 0},     {"sie", "cja", 0},
        {"j", "csieja", 'j'},   {"A", "csieja", 'a'},  {"aj", "ja", 'a'},     {"ja", "ja", 'j'},
        {"jc", "ca", 'c'},      {"aaj", "j", 'j'},     {"j", "a", 0},         {"a", "j", 0},
    };
    // libraries[i] belongs to letters[i]. The fixed indexes below, such as libraries[4] for j, and
    // the lookup of the expected path both depend on this order.
    const char letters[] = "csieja";
    std::string libraries[6];
    for (int i = 0; i < 6; ++i) {
        // Source a gets an installation folder from the registry, not a library path, so its file
        // lies in bin\client below that folder.
        makeFile(libraries[i] = root + letters[i] + (letters[i] == 'a' ? "\\bin\\client\\jvm.dll" : "\\jvm.dll"));
    }

    for (const Case& c : cases) {
        std::string sources = c.sources;
        auto has = [&](char letter) { return sources.find(letter) != std::string::npos; };
        RegistryRecords records;
        ASSERT_FALSE(registryKeyExists(javaSoftKey)) << "left over by another test";
        ASSERT_FALSE(registryKeyExists(ibmKey)) << "left over by another test";
        if (has('s')) records.setRuntime(javaSoftKey, "1.6", libraries[1]);
        if (has('i')) records.setRuntime(ibmKey, "1.6", libraries[2]);
        if (has('j')) records.setRuntime(javaSoftJreKey, "17", libraries[4]);
        if (has('a')) records.setText(std::string(adoptiumJreKey) + "\\17.0.9.9\\hotspot\\MSI", "Path", root + "a\\");
        setVariable("JRE_HOME", has('e') ? (root + "e").c_str() : nullptr);
        // The jvmdll line is present even when source c should yield nothing. It then names a
        // missing file, so c is tried and fails instead of being left out.
        std::string config = "jvmdll " + (has('c') ? libraries[0] : root + "c\\missing.dll") + "\r\n";
        if (c.order) config += std::string("jre_order ") + c.order + "\r\n";

        std::string expected = c.expected ? libraries[std::string(letters).find(c.expected)] : "";
        EXPECT_EQ(findWith(config), expected) << "order " << (c.order ? c.order : "(absent)") << ", sources "
                                              << c.sources;
    }
}

// Source j reads the keys of newer installers in turn, the JRE's first.
TEST_F(RuntimeSearch, NewerJavaSoftKeys)
{
    struct Case {
        const char* what;
        bool jre, jdk, jdk8;  // which keys hold a record
        const char* expected;  // the key whose library is found, or ""
    };
    // The JRE key comes before the JDK key, and the Java 8 JDK key is last. With records under the
    // last two, the result is the jdk-21 library.
    const Case cases[] = {
        {"JRE", true, false, false, javaSoftJreKey},
        {"JDK", false, true, false, javaSoftJdkKey},
        {"Java 8 JDK", false, false, true, javaSoftJdk8Key},
        {"all three", true, true, true, javaSoftJreKey},
        {"JDK and Java 8 JDK", false, true, true, javaSoftJdkKey},
        {"none", false, false, false, ""},
    };
    // Where each installer puts its library.
    std::string jreLibrary = root + "jre-17\\bin\\server\\jvm.dll";
    // The three paths differ, so the path found tells which key was read.
    std::string jdkLibrary = root + "jdk-21\\bin\\server\\jvm.dll";
    std::string jdk8Library = root + "jdk1.8.0_392\\jre\\bin\\client\\jvm.dll";
    for (const std::string& library : {jreLibrary, jdkLibrary, jdk8Library}) makeFile(library);
    for (const Case& c : cases) {
        RegistryRecords records;
        if (c.jre) records.setRuntime(javaSoftJreKey, "17", jreLibrary);
        if (c.jdk) records.setRuntime(javaSoftJdkKey, "21.0.1", jdkLibrary);
        if (c.jdk8) records.setRuntime(javaSoftJdk8Key, "1.8", jdk8Library);
        // Both sides would be plain pointers without the std::string, and == would then compare
        // addresses instead of text.
        std::string expected = c.expected == std::string(javaSoftJreKey)   ? jreLibrary
                               : c.expected == std::string(javaSoftJdkKey) ? jdkLibrary
                               : c.expected == std::string(javaSoftJdk8Key) ? jdk8Library
                                                                            : "";
        EXPECT_EQ(findWith("jre_order j"), expected) << c.what;
    }
}

// A library built for another machine is passed over and the walk goes on; the
// first one passed over is reported.
TEST_F(RuntimeSearch, LibrariesForAnotherMachineArePassedOver)
{
    struct Case {
        const char* what;
        const char* order;  // nullptr: the default
        const char* x86;    // sources yielding the 32-bit stand-in (c, s, e, j: the JRE key, k: the JDK key, a)
        const char* x64;    // sources yielding a 64-bit library
        char expected;      // the source found, 0 for none
        char passedOver;    // the source of the library reported, 0 for none
    };
    // Letter k is a label of this test, not of jre_order: it marks the second key that source j
    // reads, so a 64-bit library under the JRE key must lead on to the JDK key within the same
    // source. With "sa" both libraries are 64-bit and s is reported, as the default order reaches
    // it first. A 64-bit library is reported only if the walk gets to it: not when c is outside
    // the order "s", nor when a 32-bit c ends the walk before s.
    const Case cases[] = {
        {"64-bit jvmdll, 32-bit JavaSoft record", nullptr, "s", "c", 's', 'c'},
        {"64-bit JAVA_HOME, 32-bit Adoptium", nullptr, "a", "e", 'a', 'e'},
        {"64-bit JRE key, 32-bit JDK key", "j", "k", "j", 'k', 'j'},
        {"two 64-bit, the first reported", nullptr, "", "sa", 0, 's'},
        {"only a 64-bit Adoptium", nullptr, "", "a", 0, 'a'},
        {"only a 64-bit jvmdll", "c", "", "c", 0, 'c'},
        {"64-bit outside the order", "s", "s", "c", 's', 0},
        {"32-bit first: nothing passed over", nullptr, "c", "s", 'c', 0},
        {"nothing at all", nullptr, "", "", 0, 0},
    };
    const std::string letters = "csejka";
    for (const Case& c : cases) {
        std::string folder = scratchFolder("runtime_search_machine");
        auto libraryFor = [&](char letter) {
            return folder + letter + (letter == 'a' ? "\\bin\\client\\jvm.dll" : "\\jvm.dll");
        };
        std::string x86 = c.x86, x64 = c.x64;
        for (char letter : letters) {
            bool is32 = x86.find(letter) != std::string::npos, is64 = x64.find(letter) != std::string::npos;
            if (!is32 && !is64) continue;
            makeFolders(libraryFor(letter).substr(0, libraryFor(letter).rfind('\\')));
            // The machine is read from the file's header, so DLL images are copied here instead of
            // the plain text that makeFile writes.
            copyFileTo(is32 ? stubJvmPath() : foreignMachineJvmPath(), libraryFor(letter));
        }
        auto has = [&](char letter) {
            return x86.find(letter) != std::string::npos || x64.find(letter) != std::string::npos;
        };
        RegistryRecords records;
        if (has('s')) records.setRuntime(javaSoftKey, "1.8", libraryFor('s'));
        if (has('j')) records.setRuntime(javaSoftJreKey, "17", libraryFor('j'));
        if (has('k')) records.setRuntime(javaSoftJdkKey, "17", libraryFor('k'));
        // Path has no trailing backslash here but has one in SearchOrder; the search has to build
        // the same kind of library path from both forms.
        if (has('a')) records.setText(std::string(adoptiumJreKey) + "\\17.0.9.9\\hotspot\\MSI", "Path", folder + "a");
        // SetUp left JRE_HOME undefined, so JAVA_HOME alone supplies source e, with jvm.dll
        // directly in the home folder.
        setVariable("JAVA_HOME", has('e') ? (folder + "e").c_str() : nullptr);
        std::string config = "jvmdll " + libraryFor('c') + "\r\n";
        if (c.order) config += std::string("jre_order ") + c.order + "\r\n";

        LaunchConfig launchConfig(config.c_str(), TextBuffer());
        // The old text must be gone after the search even when no library was passed over, as the
        // last two cases expect an empty string.
        TextBuffer passedOver("left over");
        std::string found = launchConfig.findRuntimeLibrary(&passedOver).c_str();
        EXPECT_EQ(found, c.expected ? libraryFor(c.expected) : "") << c.what;
        EXPECT_EQ(std::string(passedOver.c_str()), c.passedOver ? libraryFor(c.passedOver) : "") << c.what;
    }
}

}  // namespace
