/*
 * Runs tables of version texts through readVersion, then feeds pairs of parsed results to
 * isTooLow, so the comparison cases depend on the same parsing rules as the first test.
 */
#include "launch/version.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Version, ReadsMajorAndMinorLikeScanf)
{
    struct Case { const char* text; bool read; int major, minor; };
    // A missing or unreadable minor counts as 0, but a missing major fails the read: "1.x" gives 1
    // and 0, ".6" gives false.
    const Case cases[] = {
        {"1.6", true, 1, 6},
        {"1.6.0_24-b07", true, 1, 6},
        {"19.1-b02", true, 19, 1},
        {"11", true, 11, 0},
        {"17", true, 17, 0},
        {"9+181", true, 9, 0},
        {"1.", true, 1, 0},
        {"1.x", true, 1, 0},
        {"  1.8", true, 1, 8},
        {"1. 8", true, 1, 8},
        {"+2.3", true, 2, 3},
        {"1.-5", true, 1, -5},
        {"99999999999999999999.99999999999999999999", true, INT_MAX, INT_MAX},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"-", false, 0, 0},
        {".6", false, 0, 0},
        {"v1.6", false, 0, 0},
        {"OpenJDK 17", false, 0, 0},
    };
    for (const Case& c : cases) {
        JavaVersion version;
        // The 77s expose a field left unwritten: for "11" the minor must become 0, not stay 77.
        version.major = version.minor = 77;
        EXPECT_EQ(readVersion(c.text, version), c.read) << c.text;
        if (c.read) {
            EXPECT_EQ(version.major, c.major) << c.text;
            EXPECT_EQ(version.minor, c.minor) << c.text;
        }
    }
    JavaVersion version;
    EXPECT_FALSE(readVersion(nullptr, version));
}

TEST(Version, ComparesMajorThenMinor)
{
    struct Case { const char* running; const char* required; bool tooLow; };
    // Major decides first, so 2.0 passes against 1.99. Oversized numbers clamp to INT_MAX:
    // "99999999999" reads as INT_MAX.0, below INT_MAX.INT_MAX, while the same text with an
    // oversized minor ties and passes.
    const Case cases[] = {
        {"1.6", "1.6", false},
        {"1.6.0_24-b07", "1.6", false},
        {"1.5.0_22", "1.6", true},
        {"1.7", "1.6", false},
        {"1.8", "11", true},
        {"17", "11", false},
        {"11", "11", false},
        {"9+181", "11", true},
        {"19.1-b02", "19.2", true},
        {"19.1-b02", "19", false},
        {"2.0", "1.99", false},
        {"99999999999", "2147483647.2147483647", true},
        {"99999999999.99999999999", "2147483647.2147483647", false},
    };
    for (const Case& c : cases) {
        JavaVersion running, required;
        ASSERT_TRUE(readVersion(c.running, running)) << c.running;
        ASSERT_TRUE(readVersion(c.required, required)) << c.required;
        EXPECT_EQ(isTooLow(running, required), c.tooLow) << c.running << " against " << c.required;
    }
}
