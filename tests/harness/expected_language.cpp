#include "expected_language.h"

#include <cstdlib>

WORD expectedLanguage()
{
    const char* language = std::getenv("NUV_EXPECT_LANG");
    return language ? static_cast<WORD>(std::atoi(language)) : 1033;
}

std::wstring wrongMachineMessage(const std::string& library, bool from64BitLauncher)
{
    std::wstring path(library.begin(), library.end());
    std::wstring bits = from64BitLauncher ? L"64" : L"32";
    switch (expectedLanguage()) {
    case 2052:
        return L"此程序需要 " + bits + L" 位 Java 运行环境\u3002在 " + path + L" 找到的 Java 运行环境不是 " + bits +
               L" 位的\u3002";
    case 1028:
        return L"此程式需要 " + bits + L" 位元 Java 運行環境\u3002在 " + path + L" 找到的 Java 運行環境不是 " + bits +
               L" 位元的\u3002";
    default:
        return L"This program needs a " + bits + L"-bit Java runtime. The Java runtime found at " + path +
               L" is not one.";
    }
}
