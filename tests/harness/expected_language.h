#pragma once
#include <windows.h>

// The string-table language the platform should pick in this run, from
// NUV_EXPECT_LANG (set by the locale runs); English when unset.
WORD expectedLanguage();
