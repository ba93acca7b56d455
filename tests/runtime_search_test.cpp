#include "config/app_paths.h"
#include "config/environment.h"
#include "config/launch_config.h"

#include "registry_records.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char javaSoftKey[] = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
const char ibmKey[] = "SOFTWARE\\IBM\\Java2 Runtime Environment";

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
    makeFolders(path.substr(0, path.rfind('\\')));
    writeFile(path, "stand-in runtime for " + path);
}

// nullptr removes the variable; "" defines it empty.
void setVariable(const char* name, const char* value)
{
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
        for (const char* name : {"JRE_HOME", "JAVA_HOME", "NUV_JDK"}) setVariable(name, nullptr);
    }

    std::string root;
};

std::string findWith(const std::string& configText)
{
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
        std::string folder = root + std::to_string(++number) + "\\";
        for (const char* file : c.files) makeFile(folder + file);
        setVariable("JRE_HOME", c.jreHome ? place(c.jreHome, folder).c_str() : nullptr);
        setVariable("JAVA_HOME", c.javaHome ? place(c.javaHome, folder).c_str() : nullptr);
        LaunchConfig config("", "");
        EXPECT_EQ(std::string(config.searchRuntimeHomes().c_str()), place(c.expected, folder)) << c.what;
    }
}

TEST_F(RuntimeSearch, HomeValueIsUsedUnchanged)
{
    makeFile(root + "jre\\bin\\jvm.dll");
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(root.c_str()));
    setVariable("JRE_HOME", "jre");
    std::string relative = LaunchConfig("", "").searchRuntimeHomes().c_str();
    SetCurrentDirectoryA(previous);
    setVariable("NUV_JDK", root.c_str());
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
        root = scratchFolder("runtime_search_c");
        appFolder = (root + "app\\").c_str();
        startFolder = (root + "start\\").c_str();
        for (const char* file : c.files) makeFile(root + file);
        setVariable("NUV_JDK", (root + "jdk").c_str());
        EXPECT_EQ(findWith("jre_order c\r\n" + place(c.config, root)), place(c.expected, root)) << c.what;
    }
}

// Each source yields its own library, so the result tells which source ran.
TEST_F(RuntimeSearch, SearchOrder)
{
    struct Case {
        const char* order;  // nullptr: no jre_order line
        const char* sources;  // the sources that yield a library
        char expected;  // the source found, 0 for none
    };
    const Case cases[] = {
        {nullptr, "csie", 'c'}, {nullptr, "sie", 's'}, {nullptr, "ie", 'i'}, {nullptr, "e", 'e'},
        {nullptr, "", 0},       {"", "csie", 'c'},     {"xyz", "csie", 'c'}, {"xyz", "ie", 'i'},
        {"E", "csie", 'e'},     {"e", "csi", 0},       {"e c", "csie", 'e'}, {"e c", "csi", 'c'},
        {"ss", "csie", 's'},    {"ss", "cie", 0},      {"sse", "ce", 'e'},   {"s", "", 0},
        {"s", "cie", 0},        {"ISC", "csie", 'i'},  {"ci", "sie", 'i'},   {"x-e", "csie", 'e'},
        {"ieie", "cs", 0},      {"cCsS", "is", 's'},
    };
    std::string libraries[4];
    const char letters[] = "csie";
    for (int i = 0; i < 4; ++i) makeFile(libraries[i] = root + letters[i] + "\\jvm.dll");

    for (const Case& c : cases) {
        std::string sources = c.sources;
        auto has = [&](char letter) { return sources.find(letter) != std::string::npos; };
        RegistryRecords records;
        ASSERT_FALSE(registryKeyExists(javaSoftKey)) << "left over by another test";
        ASSERT_FALSE(registryKeyExists(ibmKey)) << "left over by another test";
        if (has('s')) records.setRuntime(javaSoftKey, "1.6", libraries[1]);
        if (has('i')) records.setRuntime(ibmKey, "1.6", libraries[2]);
        setVariable("JRE_HOME", has('e') ? (root + "e").c_str() : nullptr);
        std::string config = "jvmdll " + (has('c') ? libraries[0] : root + "c\\missing.dll") + "\r\n";
        if (c.order) config += std::string("jre_order ") + c.order + "\r\n";

        std::string expected = c.expected ? libraries[std::string(letters).find(c.expected)] : "";
        EXPECT_EQ(findWith(config), expected) << "order " << (c.order ? c.order : "(absent)") << ", sources "
                                              << c.sources;
    }
}

}  // namespace
