/*
 * Pins down the edge cases of the text helpers: how TextBuffer grows, cuts and compares, how
 * StringList keeps its entries, and where code page conversions stop. The tests share no state and
 * can run in any order. Many inputs hold a zero inside or pass an explicit length, because the
 * stored length and the first zero may disagree.
 */
#include "text/code_page.h"
#include "text/string_list.h"
#include "text/text_buffer.h"

#include <gtest/gtest.h>

#include <string>

TEST(TextBuffer, GrowthStartsAtEightThenDoubles)
{
    // For a capacity of 16 and a need of 101, double is only 32, so 101 + 4 = 105 is rounded up to
    // 112; a need of 100 gives 104, already a multiple of 8. The last row shows that a buffer is
    // not shrunk.
    struct Case { int capacity, needed, expected; };
    const Case cases[] = {
        {0, 1, 8}, {0, 8, 8}, {8, 9, 16}, {16, 32, 32}, {32, 33, 64},
        // Beyond double: the request plus at least 4 spare, rounded up to 8.
        {0, 9, 16}, {0, 12, 16}, {0, 13, 24}, {8, 17, 24}, {16, 100, 104}, {16, 101, 112},
        {64, 10, 64},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grownCapacity(c.capacity, c.needed), c.expected) << c.capacity << " " << c.needed;
}

TEST(TextBuffer, SetLengthWritesTheTerminator)
{
    TextBuffer text("abcdef");
    text.setLength(3);
    EXPECT_EQ(std::string(text.c_str()), "abc");
    EXPECT_EQ(text.c_str()[3], 0);
    text.setLength(0);
    EXPECT_TRUE(text.empty());
    // A buffer that never held text must still give a readable empty string, not null.
    EXPECT_STREQ(TextBuffer().c_str(), "");
}

TEST(TextBuffer, OpenRoomMovesTheTail)
{
    TextBuffer text("held");
    // Opens three places at position 2, so "ld" moves to position 5. The new places are filled
    // before the text is read.
    text.openRoom(2, 3);
    ASSERT_EQ(text.length(), 7);
    text.data()[2] = 'x'; text.data()[3] = 'y'; text.data()[4] = 'z';
    EXPECT_STREQ(text.c_str(), "hexyzld");
    // A position equal to the length is allowed and opens room at the end.
    text.openRoom(7, 1);
    text.data()[7] = '!';
    EXPECT_STREQ(text.c_str(), "hexyzld!");
}

TEST(TextBuffer, PartsByPositionStayInside)
{
    TextBuffer text("launcher");
    EXPECT_STREQ(text.left(3).c_str(), "lau");
    EXPECT_STREQ(text.right(3).c_str(), "her");
    EXPECT_STREQ(text.middle(2, 3).c_str(), "unc");
    EXPECT_STREQ(text.left(50).c_str(), "launcher");
    EXPECT_STREQ(text.right(50).c_str(), "launcher");
    // Only two characters are left from position 6, so the count of 10 is cut down; a start beyond
    // the end or a negative count gives an empty text.
    EXPECT_STREQ(text.middle(6, 10).c_str(), "er");
    EXPECT_STREQ(text.middle(20, 2).c_str(), "");
    EXPECT_STREQ(text.left(-1).c_str(), "");
}

TEST(TextBuffer, EqualityNeedsEqualLength)
{
    // The explicit length keeps the zero and "cd" in the buffer. A comparison that stopped at the
    // zero would wrongly find it equal to "ab".
    TextBuffer withZero("ab\0cd", 5);
    EXPECT_FALSE(withZero.equals("ab"));
    EXPECT_TRUE(TextBuffer("ab").equals("ab"));
    EXPECT_FALSE(TextBuffer("ab").equals("abc"));
    EXPECT_TRUE(TextBuffer().equals(""));
}

TEST(TextBuffer, AppendFromItselfSurvivesGrowth)
{
    TextBuffer text("0123456");
    // The source lies in the buffer being extended, so growth must not lose it before it is
    // copied. The lengths go from 7 to 14 to 19.
    text.append(text);
    text.append(text.c_str() + 2, 5);
    EXPECT_EQ(std::string(text.c_str()), "0123456012345623456");

    WideTextBuffer wide;
    wide.append(L"0123456", 7);
    wide.append(wide.c_str(), wide.length());
    EXPECT_EQ(std::wstring(wide.c_str()), L"01234560123456");
}

TEST(TextBuffer, ConcatenationInEitherOrder)
{
    TextBuffer middle("mid");
    EXPECT_STREQ(("pre-" + middle).c_str(), "pre-mid");
    EXPECT_STREQ((middle + "-post").c_str(), "mid-post");
    EXPECT_STREQ((middle + middle).c_str(), "midmid");
}

TEST(StringList, EntriesEndInZeroAndClearKeepsNothingVisible)
{
    StringList list;
    // A semicolon inside an entry does not split it, and an empty string counts as an entry.
    list.append("a;b");
    list.append("");
    list.append("third");
    ASSERT_EQ(list.count(), 3);
    EXPECT_STREQ(list.at(0), "a;b");
    EXPECT_STREQ(list.at(1), "");
    EXPECT_STREQ(list.at(2), "third");
    list.clear();
    EXPECT_EQ(list.count(), 0);
    list.append("again");
    EXPECT_STREQ(list.at(0), "again");
}

TEST(CodePage, ConversionsEndAtTheFirstNul)
{
    WideTextBuffer wide;
    narrowToWide("ab\0cd", 5, wide);
    EXPECT_EQ(wide.length(), 2);
    EXPECT_EQ(std::wstring(wide.c_str()), L"ab");

    // Has no zero at its end, so the count of 4 is what bounds the reading.
    const wchar_t units[] = {L'x', L'y', 0, L'z'};
    EXPECT_STREQ(wideToNarrow(units, 4).c_str(), "xy");
}

TEST(CodePage, AnsiRoundTrip)
{
    // e-acute in code page 1252, the page Wine picks for C.UTF-8.
    const char narrow[] = "caf\xE9";
    WideTextBuffer wide;
    narrowToWide(narrow, 4, wide);
    // Fatal, because the next line reads index 3.
    ASSERT_EQ(wide.length(), 4);
    EXPECT_EQ(wide.c_str()[3], 0x00E9);
    EXPECT_STREQ(wideToNarrow(wide.c_str(), wide.length()).c_str(), narrow);
}
