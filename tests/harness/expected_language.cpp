/*
 * Reads the expected language identifier from the environment, falling back to 1033.
 */
#include "expected_language.h"

#include <cstdlib>

WORD expectedLanguage()
{
    const char* language = std::getenv("NUV_EXPECT_LANG");
    return language ? static_cast<WORD>(std::atoi(language)) : 1033;
}
