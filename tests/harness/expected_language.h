#pragma once
#include <windows.h>

// The string-table language the platform should pick in this run, from
// NUV_EXPECT_LANG (set by the locale runs); English when unset.
WORD expectedLanguage();

#include <string>

// Message 11 (a 32-bit launcher) or 12 (a 64-bit one) naming `library`, the runtime it passed
// over as built for the other machine, in the expected language.
std::wstring wrongMachineMessage(const std::string& library, bool from64BitLauncher);
