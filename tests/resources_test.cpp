#include "launch/error_report.h"
#include "text/code_page.h"
#include "win32/handles.h"
#include "win32/machine.h"

#include "expected_language.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Holds the sixteen IDs of one string-table block. Entries left out of an initializer are null, so
// IDs 12 to 15 have no text in the tables below.
struct LanguageTable {
    WORD language;
    // Indexed by ID; null where the ID has no text.
    const char16_t* texts[16];
};

// The full-width comma, colon and full stop are written as escapes so that the exact
// code points are what is compared.
const LanguageTable tables[] = {
    {1033,
     {nullptr,
      u"Java Runtime Environment not found.",
      u"Java Runtime Environment not valid.",
      u"Java Virtual Machine initialize failed.",
      u"Java Virtual Machine starts failed.",
      u"Can not get the virtual machine version.",
      u"Java virtual machine version %d.%d is too low, require %d.%d or higher.",
      u"The main startup class could not be found.",
      u"The main startup class is not valid, main method missing.",
      u"The minjre setting is not a version number.",
      u"Error",
      u"This program needs a 32-bit Java runtime. The Java runtime found at %s is not one.",
      u"This program needs a 64-bit Java runtime. The Java runtime found at %s is not one.",
      u"The main startup class could not be loaded: %s"}},
    {2052,
     {nullptr,
      u"Java 运行环境未找到\u3002",
      u"Java 运行环境无效\u3002",
      u"Java 虚拟机初始化失败\u3002",
      u"Java 虚拟机创建失败\u3002",
      u"未能获取 Java 虚拟机版本\u3002",
      u"Java 虚拟机版本 %d.%d 太低\uFF0C需要 %d.%d 或更高版本\u3002",
      u"主启动类未找到\u3002",
      u"主启动类无效\uFF0C缺少 main 方法\u3002",
      u"minjre 设置不是版本号\u3002",
      u"错误",
      u"此程序需要 32 位 Java 运行环境\u3002在 %s 找到的 Java 运行环境不是 32 位的\u3002",
      u"此程序需要 64 位 Java 运行环境\u3002在 %s 找到的 Java 运行环境不是 64 位的\u3002",
      u"主启动类无法加载\uFF1A%s"}},
    {1028,
     {nullptr,
      u"Java 運行環境未找到\u3002",
      u"Java 運行環境無效\u3002",
      u"Java 虛擬機初始化失敗\u3002",
      u"Java 虛擬機創建失敗\u3002",
      u"未能獲取 Java 虛擬機版本\u3002",
      u"Java 虛擬機版本 %d.%d 太低\uFF0C需要 %d.%d 或更高版本\u3002",
      u"主啟動類未找到\u3002",
      u"主啟動類無效\uFF0C缺少 main 方法\u3002",
      u"minjre 設定不是版本號\u3002",
      u"錯誤",
      u"此程式需要 32 位元 Java 運行環境\u3002在 %s 找到的 Java 運行環境不是 32 位元的\u3002",
      u"此程式需要 64 位元 Java 運行環境\u3002在 %s 找到的 Java 運行環境不是 64 位元的\u3002",
      u"主啟動類無法載入\uFF1A%s"}},
};

std::string launcherPath() { return builtLauncherPath(); }

// The language whose table the platform should pick here (set by the locale runs).
const LanguageTable& expectedTable()
{
    WORD wanted = expectedLanguage();
    for (const LanguageTable& table : tables)
        if (table.language == wanted) return table;
    // The failure is recorded first; returning the first table then still gives callers a valid
    // reference.
    ADD_FAILURE() << "no table for language " << wanted;
    return tables[0];
}

// Windows has 16-bit wchar_t, so the converted text can be read as char16_t. The round trip
// through the code page keeps only characters which that code page can represent.
std::u16string wideFromNarrow(const TextBuffer& text)
{
    WideTextBuffer wide;
    narrowToWide(text.c_str(), text.length(), wide);
    return std::u16string(reinterpret_cast<const char16_t*>(wide.c_str()), wide.length());
}

// Message 12 is the 64-bit launcher's only.
std::u16string expectedText(const LanguageTable& table, int id)
{
    if (id == 12 && !launcherIs64Bit) return u"";
    return table.texts[id] ? table.texts[id] : u"";
}

}  // namespace

TEST(StringTable, EachLanguageHoldsBlockOneExactly)
{
    ResourceModule launcher(launcherPath().c_str());
    ASSERT_TRUE(launcher.get()) << launcherPath();
    for (const LanguageTable& table : tables) {
        SCOPED_TRACE(table.language);
        // Windows stores strings in blocks of sixteen, with ID n in block n / 16 + 1, so IDs 0 to
        // 15 are block 1. Type 6 is RT_STRING.
        HRSRC block = FindResourceExW(launcher.get(), MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(1), table.language);
        ASSERT_TRUE(block);
        const auto* units = static_cast<const char16_t*>(LockResource(LoadResource(launcher.get(), block)));
        ASSERT_TRUE(units);
        size_t unitCount = SizeofResource(launcher.get(), block) / 2;
        size_t position = 0;
        for (int id = 0; id < 16; ++id) {
            // Each string is a length unit followed by that many units, without a terminator; a
            // missing ID is a bare 0. In the English table ID 0 takes unit 0, ID 1 has its length
            // 35 at unit 1, and ID 2 starts at unit 37. Both bounds are checked before the units
            // are read.
            ASSERT_LT(position, unitCount) << "ID " << id;
            size_t length = units[position];
            ASSERT_LE(position + 1 + length, unitCount) << "ID " << id;
            std::u16string text(units + position + 1, length);
            EXPECT_EQ(text, expectedText(table, id)) << "ID " << id;
            position += 1 + length;
        }
    }
}

TEST(LauncherResources, IconGroupAndAsInvokerManifest)
{
    ResourceModule launcher(launcherPath().c_str());
    ASSERT_TRUE(launcher.get());
    EXPECT_TRUE(FindResourceA(launcher.get(), MAKEINTRESOURCEA(1), RT_GROUP_ICON));

    HRSRC manifest = FindResourceA(launcher.get(), MAKEINTRESOURCEA(1), RT_MANIFEST);
    ASSERT_TRUE(manifest);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(launcher.get(), manifest)));
    std::string text(bytes, SizeofResource(launcher.get(), manifest));
    EXPECT_NE(text.find("requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << text;
    EXPECT_NE(text.find(launcherIs64Bit ? "processorArchitecture=\"amd64\"" : "processorArchitecture=\"x86\""),
              std::string::npos)
        << text;
}

TEST(LoadResourceString, ReadsTheLauncherTableInThePlatformLanguage)
{
    ResourceModule launcher(launcherPath().c_str());
    ASSERT_TRUE(launcher.get());
    const LanguageTable& table = expectedTable();
    for (int id = 0; id < 16; ++id) {
        // An ID without text in an existing block still gives true, and must replace the old
        // content with empty text.
        TextBuffer text("left over");
        EXPECT_TRUE(loadResourceString(id, text, launcher.get())) << "ID " << id;
        EXPECT_EQ(wideFromNarrow(text), expectedText(table, id)) << "ID " << id;
    }
}

TEST(LoadResourceString, MissingBlockGivesFalseAndEmptyText)
{
    ResourceModule launcher(launcherPath().c_str());
    ASSERT_TRUE(launcher.get());
    TextBuffer text("left over");
    // ID 200 belongs to block 13 (200 / 16 + 1), which the launcher does not have. That gives
    // false, unlike ID 12, whose block exists.
    EXPECT_FALSE(loadResourceString(200, text, launcher.get()));
    EXPECT_TRUE(text.empty());
}
