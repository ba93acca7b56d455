#include "launch/error_report.h"
#include "text/code_page.h"
#include "win32/handles.h"

#include "code_page_text.h"
#include "expected_language.h"
#include "launcher_file.h"
#include "process_runner.h"
#include "registry_records.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::string launcherPath() { return builtLauncherPath(); }

std::u16string wideFromNarrow(const TextBuffer& text)
{
    WideTextBuffer wide;
    narrowToWide(text.c_str(), text.length(), wide);
    return std::u16string(reinterpret_cast<const char16_t*>(wide.c_str()), wide.length());
}

std::u16string fromWide(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

// Raw bytes of a string-table block made of the given UTF-16 units.
std::string blockBytes(std::initializer_list<char16_t> units)
{
    std::string bytes;
    for (char16_t unit : units) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A well-formed block: one counted entry per text.
std::string blockOf(std::initializer_list<std::u16string> texts)
{
    std::string bytes;
    for (const std::u16string& text : texts) {
        bytes += blockBytes({static_cast<char16_t>(text.size())});
        for (char16_t unit : text) bytes += blockBytes({unit});
    }
    return bytes;
}

struct StringBlock {
    WORD number;
    std::string bytes;
};

// A copy of the launcher whose only resources are `blocks`, so tests can
// give loadResourceString tables of their own making.
std::string moduleWithBlocks(const std::string& name, const std::vector<StringBlock>& blocks)
{
    std::string path = scratchFolder(name) + "strings.exe";
    copyFileTo(launcherPath(), path);
    HANDLE update = BeginUpdateResourceA(path.c_str(), TRUE);
    EXPECT_TRUE(update);
    for (const StringBlock& block : blocks) {
        EXPECT_TRUE(UpdateResourceA(update, RT_STRING, MAKEINTRESOURCEA(block.number),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                    const_cast<char*>(block.bytes.data()), static_cast<DWORD>(block.bytes.size())));
    }
    EXPECT_TRUE(EndUpdateResourceA(update, FALSE));
    return path;
}

// The texts the InLanguage tests expect: those of the platform language, which
// the locale runs name in NUV_EXPECT_LANG (English otherwise).
struct LanguageTexts {
    WORD language;
    const char16_t* runtimeNotFound;
    const char16_t* versionTooLow_1_5_1_6;
    const char16_t* caption;
    // For a main class that extends the missing class lib.\u4E2D\u6587, which code page 1252 cannot hold.
    const char16_t* notLoadable;
};

const LanguageTexts languageTexts[] = {
    {1033, u"Java Runtime Environment not found.",
     u"Java virtual machine version 1.5 is too low, require 1.6 or higher.", u"Error",
     u"The main startup class could not be loaded: java.lang.NoClassDefFoundError: lib/??"},
    {2052, u"Java 运行环境未找到\u3002", u"Java 虚拟机版本 1.5 太低\uFF0C需要 1.6 或更高版本\u3002", u"错误",
     u"主启动类无法加载\uFF1Ajava.lang.NoClassDefFoundError: lib/\u4E2D\u6587"},
    {1028, u"Java 運行環境未找到\u3002", u"Java 虛擬機版本 1.5 太低\uFF0C需要 1.6 或更高版本\u3002", u"錯誤",
     u"主啟動類無法載入\uFF1Ajava.lang.NoClassDefFoundError: lib/\u4E2D\u6587"},
};

const LanguageTexts& expectedTexts()
{
    WORD wanted = expectedLanguage();
    for (const LanguageTexts& texts : languageTexts)
        if (texts.language == wanted) return texts;
    ADD_FAILURE() << "no texts for language " << wanted;
    return languageTexts[0];
}

}  // namespace

TEST(LoadResourceString, ReadsOnlyInsideMalformedBlocks)
{
    std::string path = moduleWithBlocks("malformed_blocks", {
        // IDs 16-31: the first entry claims more units than the block has.
        {2, blockBytes({5, u'a', u'b'})},
        // IDs 32-47: an odd byte count; the half unit is not part of the text.
        {3, blockBytes({2, u'h', u'i'}).substr(0, 5)},
        // IDs 48-63: a NUL inside an entry ends its text.
        {4, blockBytes({3, u'a', 0, u'b', 1, u'z'})},
        // IDs 64-79: one huge count and nothing else.
        {5, blockBytes({0xFFFF})},
    });
    ResourceModule strings(path.c_str());
    ASSERT_TRUE(strings.get());

    struct Case { int id; const char* text; bool found; };
    const Case cases[] = {
        {16, "ab", true}, {17, "", true}, {31, "", true},
        {32, "h", true}, {33, "", true},
        {48, "a", true}, {49, "z", true}, {50, "", true},
        {64, "", true}, {65, "", true}, {79, "", true},
        {0, "", false}, {15, "", false}, {200, "", false},
    };
    for (const Case& c : cases) {
        TextBuffer text("left over");
        EXPECT_EQ(loadResourceString(c.id, text, strings.get()), c.found) << "ID " << c.id;
        EXPECT_STREQ(text.c_str(), c.text) << "ID " << c.id;
    }
}

TEST(LaunchErrorText, OnlyTheCodesThatCarryValuesAreFormatted)
{
    // Templates that would crash or change if passed through the formatter.
    const char16_t* percentText = u"%s %d %n 100%";
    std::string path = moduleWithBlocks("percent_templates", {
        {1, blockOf({u"", percentText, percentText, percentText, percentText, percentText, u"%d.%d<%d.%d",
                     percentText, percentText, percentText, u"caption", u"<%s>", percentText, u"[%s]"})},
    });
    ResourceModule strings(path.c_str());
    ASSERT_TRUE(strings.get());

    for (LaunchError code : {RuntimeNotFound, RuntimeNotValid, VmInitFailed, VmCreateFailed, VersionUnavailable,
                             MainClassNotFound, MainMethodMissing, MinimumVersionInvalid}) {
        EXPECT_STREQ(launchErrorText(code, 1, 5, 2, 7, strings.get()).c_str(), "%s %d %n 100%") << "code " << code;
    }
    EXPECT_STREQ(launchErrorText(VersionTooLow, 1, 5, 2, 7, strings.get()).c_str(), "1.5<2.7");
    // The library's path is an argument, never a template: its own "%" stays.
    EXPECT_STREQ(launchErrorText(RuntimeNot32Bit, 1, 5, 2, 7, strings.get(), "C:\\100%d\\%s\\jvm.dll").c_str(),
                 "<C:\\100%d\\%s\\jvm.dll>");
    EXPECT_STREQ(launchErrorText(RuntimeNotFound, 1, 5, 2, 7, strings.get(), "C:\\jvm.dll").c_str(),
                 "%s %d %n 100%");
    // So is the exception's text.
    EXPECT_STREQ(launchErrorText(MainClassNotLoadable, 1, 5, 2, 7, strings.get(), "java.lang.Error: 100%s").c_str(),
                 "[java.lang.Error: 100%s]");
}

TEST(FormatText, ResultsOfAnyLengthArriveWhole)
{
    for (int length : {0, 1, 1021, 1022, 1023, 1024, 1025, 1031, 1032, 5000}) {
        std::string filler(length, 'x');
        TextBuffer text("earlier text");
        formatText(text, "<%s>", filler.c_str());
        EXPECT_EQ(text.length(), length + 2) << length;
        EXPECT_EQ(std::string(text.c_str()), "<" + filler + ">") << length;
        EXPECT_GE(text.capacity(), 1024) << length;
    }
}

TEST(FormatText, NumbersInOrder)
{
    TextBuffer text;
    formatText(text, "%d.%d/%d.%d", 1, 5, -1, 16);
    EXPECT_STREQ(text.c_str(), "1.5/-1.16");
}

TEST(InLanguage, MessagesFromTheLauncherTable)
{
    ResourceModule launcher(launcherPath().c_str());
    ASSERT_TRUE(launcher.get());
    const LanguageTexts& expected = expectedTexts();
    EXPECT_EQ(wideFromNarrow(launchErrorText(RuntimeNotFound, 0, 0, 0, 0, launcher.get())), expected.runtimeNotFound);
    EXPECT_EQ(wideFromNarrow(launchErrorText(VersionTooLow, 1, 5, 1, 6, launcher.get())),
              expected.versionTooLow_1_5_1_6);
}

TEST(InLanguage, LauncherWithoutConfigurationShowsOneBox)
{
    const LanguageTexts& expected = expectedTexts();
    // A bare launcher has no archive comment; the search finds no runtime.
    // Each locale run has a folder of its own, since they may run at once.
    std::string launcher = scratchFolder("bare_launcher_" + std::to_string(expected.language)) + "nuv.exe";
    copyFileTo(launcherPath(), launcher);
    ProcessOptions options;
    options.removeEnvironment = {"JAVA_HOME", "JRE_HOME", "STUBJVM_*"};
    RegistryRecords noVendorKeys;  // holds other tests' runtime records off meanwhile

    ProcessResult result = runProcess(launcher, options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0u);
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(fromWide(result.boxes[0].text), expected.runtimeNotFound);
    EXPECT_EQ(fromWide(result.boxes[0].caption), expected.caption);
    EXPECT_FALSE(result.boxes[0].hasOwner);
}

// The console launcher says the same on standard error; a file gets the ANSI code page, as Java writes it.
TEST(InLanguage, TheConsoleLauncherPrintsTheTextOnStandardError)
{
    const LanguageTexts& expected = expectedTexts();
    std::string folder = scratchFolder("bare_console_launcher_" + std::to_string(expected.language));
    copyFileTo(binFolder() + builtConsoleLauncherName(), folder + "nuvc.exe");
    ProcessOptions options;
    options.removeEnvironment = {"JAVA_HOME", "JRE_HOME", "STUBJVM_*"};
    options.outputPath = folder + "output.txt";
    options.errorPath = folder + "error.txt";
    RegistryRecords noVendorKeys;

    ProcessResult result = runProcess(folder + "nuvc.exe", options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 1u);
    EXPECT_TRUE(result.boxes.empty());
    EXPECT_EQ(fromWide(widen(readFile(options.errorPath))), std::u16string(expected.runtimeNotFound) + u"\r\n");
    EXPECT_EQ(readFile(options.outputPath), "");
}

// The exception's text reaches the box through the ANSI code page: what it cannot hold becomes "?".
TEST(InLanguage, AMainClassThatDoesNotLoadNamesTheException)
{
    const LanguageTexts& expected = expectedTexts();
    std::string folder = scratchFolder("not_loadable_" + std::to_string(expected.language));
    makeFolders(folder + "runtime");
    copyFileTo(stubJvmPath(), folder + "runtime\\jvm.dll");
    writeLauncherFile(folder + "app.exe", "jvmdll runtime\\jvm.dll\r\nmainclass app.Main");
    // Set here in UTF-16 and inherited: the options' texts are in the ANSI code page.
    ASSERT_TRUE(SetEnvironmentVariableW(L"" STUBJVM_CLASSES_VARIABLE, L"app.Main:main,needs=lib.\u4E2D\u6587"));
    ProcessOptions options;
    options.removeEnvironment = {"JAVA_HOME", "JRE_HOME", "CLASSPATH", "CLASS_PATH"};
    ProcessResult result = runProcess(folder + "app.exe", options);
    SetEnvironmentVariableW(L"" STUBJVM_CLASSES_VARIABLE, nullptr);
    ASSERT_TRUE(result.exited);
    ASSERT_EQ(result.boxes.size(), 1u);
    EXPECT_EQ(fromWide(result.boxes[0].text), expected.notLoadable);
    EXPECT_EQ(fromWide(result.boxes[0].caption), expected.caption);
}
