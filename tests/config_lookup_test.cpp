/*
 * Checks how launch settings are split into lines, joined from an external text and an archive
 * comment, and looked up by key. The tests are mostly tables: each row gives the raw bytes and the
 * result they must lead to, and small helpers turn buffers and callbacks into standard containers
 * for comparison. The line reader is tested by itself first, since the lookups follow the same
 * line rules. After that come the join with its start offset, the matching rules for keys and
 * values, repeated lookups on one object, and very long lines.
 */
#include "config/launch_config.h"
#include "config/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

// Passes the length explicitly, because many rows contain zero bytes at which a plain C string
// would end.
TextBuffer bytes(const std::string& text) { return TextBuffer(text.data(), static_cast<int>(text.size())); }
std::string text(const TextBuffer& buffer) { return std::string(buffer.c_str(), buffer.length()); }

// The context must point to a Values object. Each value is copied into it, so the list does not
// depend on how long the passed pointer stays valid.
void collectInto(void* context, const char* value) { static_cast<Values*>(context)->push_back(value); }

// Gathers the values through the callback, in the order of the calls. It also holds the lookup to
// its two modes: with a callback the result is empty, and without one, as LookupRules checks, it
// is the first value.
Values allValues(const LaunchConfig& config, const char* key, bool embeddedOnly)
{
    Values values;
    TextBuffer returned = config.forEachValue(key, collectInto, &values, embeddedOnly);
    EXPECT_TRUE(returned.empty()) << "with a callback nothing is returned";
    return values;
}

// Collects lines until the reader reports the end, then checks that the final, failing call left
// its output argument alone.
Values readLines(const std::string& source)
{
    // Kept in a variable because the reader is given a pointer into this buffer, which must live
    // as long as the loop runs.
    TextBuffer terminated = bytes(source);
    LineReader reader(terminated.c_str());
    Values lines;
    const char untouched[] = "untouched";
    // A recognisable start value: if the source has no lines, the view must still point at this
    // very array. The 9 is the length of the word.
    LineView line = {untouched, 9};
    while (reader.nextLine(line)) lines.push_back(std::string(line.start, line.length));
    // Compares addresses, not text, so even a view reset to equal characters elsewhere would be
    // noticed.
    if (lines.empty()) EXPECT_EQ(line.start, untouched) << "the last call changes nothing";
    else EXPECT_EQ(std::string(line.start, line.length), lines.back()) << "the last call changes nothing";
    return lines;
}

}  // namespace

TEST(LineReader, SplitsAtEveryKindOfLineEnd)
{
    struct Case { std::string source; Values lines; };
    // A line end is one character, or two different ones together. "a\r\n\rb" therefore reads as
    // "a", the pair CR LF, an empty line ended by the lone CR, and "b". A final line end opens no
    // new line, while "\n" alone is one empty line. In the row with "\r\0\n" the zero byte ends
    // the text before the LF could join the CR.
    const Case cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\rb", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\r\n\rb", {"a", "", "b"}},
        {"a\r\n\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"a\r\n", {"a"}},
        {"a\n\r", {"a"}},
        {"\n", {""}},
        {"\r\n\n", {"", ""}},
        {"", {}},
        {std::string("a\0b", 3), {"a"}},
        {std::string("a\r\0\nb", 5), {"a"}},
        {"  x \t", {"  x \t"}},
    };
    for (const Case& c : cases) EXPECT_EQ(readLines(c.source), c.lines) << testing::PrintToString(c.source);
}

// The start offset is tested with the text because archive-only lookups depend on it: one byte off
// would cut into the first key or let the added line end through.
TEST(LaunchConfig, JoinsTheSourcesWithCrLfOnlyAfterAnExternalPart)
{
    struct Case { std::string external, embedded, joined; int embeddedStart; };
    // "minjre 1.5" has 10 bytes, so the archive part starts at 12. The CR LF is added even if the
    // external part already ends in one, which makes 14. Zero bytes in the external part are kept
    // and counted, so "a\0b" gives 5, but the archive part is cut at its first zero.
    const Case cases[] = {
        {"", "", "", 0},
        {"", "minjre 1.6", "minjre 1.6", 0},
        {"minjre 1.5", "", "minjre 1.5\r\n", 12},
        {"minjre 1.5", "mainclass a.B", "minjre 1.5\r\nmainclass a.B", 12},
        {"minjre 1.5\r\n", "x", "minjre 1.5\r\n\r\nx", 14},
        {std::string("\0", 1), "x", std::string("\0\r\nx", 4), 3},
        {std::string("a\0b", 3), std::string("c\0d", 3), std::string("a\0b\r\nc", 6), 5},
        {"", std::string("\0x", 2), "", 0},
    };
    for (const Case& c : cases) {
        LaunchConfig config(bytes(c.external), bytes(c.embedded));
        EXPECT_EQ(text(config), c.joined) << testing::PrintToString(c.external);
        EXPECT_EQ(config.embeddedStart(), c.embeddedStart) << testing::PrintToString(c.external);
        // The buffer must also be terminated just past its length, as it is read as a C string
        // too.
        EXPECT_EQ(config.c_str()[config.length()], 0);
    }
}

// Each row states one rule for finding a key or cutting out its value, and what names it in a
// failure message.
TEST(LaunchConfig, LookupRules)
{
    struct Case {
        const char* what;
        std::string external, embedded;
        const char* key;
        bool embeddedOnly;
        // Empty both when the key is absent and when its first value is empty; the list in all
        // shows which of the two applies.
        std::string first;
        Values all;
    };
    // These three bytes stand before the first key and are not skipped, so the first line does not
    // match while the following lines do.
    const std::string bom = "\xEF\xBB\xBF";
    // An empty value is still a value and wins over later ones. A key matches as a prefix, so a
    // note starting with "optional" counts as "option". Spaces are dropped around the key and
    // after one equals sign, tabs are not, and trailing spaces belong to the value. A zero byte in
    // the external part hides the archive part from a full lookup, but not from one restricted to
    // the archive.
    const Case cases[] = {
        {"absent key", "option a", "minjre 1.6", "jvmdll", false, "", {}},
        {"empty text", "", "", "minjre", false, "", {}},
        {"mainclass from the archive only", "mainclass app.Main", "mainclass other.Main", "mainclass", true,
         "other.Main", {"other.Main"}},
        {"mainclass only outside the archive", "mainclass app.Main", "minjre 1.6", "mainclass", true, "", {}},
        {"the whole text without the flag", "mainclass app.Main", "mainclass other.Main", "mainclass", false,
         "app.Main", {"app.Main", "other.Main"}},
        {"flag without external part", "", "mainclass other.Main", "mainclass", true, "other.Main", {"other.Main"}},
        {"external file first", "minjre 1.5", "minjre 1.6", "minjre", false, "1.5", {"1.5", "1.6"}},
        {"empty first value wins", "minjre", "minjre 1.6", "minjre", false, "", {"", "1.6"}},
        {"empty first value within one source", "", "minjre\r\nminjre 1.6", "minjre", false, "", {"", "1.6"}},
        {"callback order", "option -Xa\r\noption -Xb\r\n", "option -Xc", "option", false, "-Xa",
         {"-Xa", "-Xb", "-Xc"}},
        {"equals sign", "", "Mainclass=app.Main", "mainclass", true, "app.Main", {"app.Main"}},
        {"upper case line", "", "MAINCLASS app.Main", "mainclass", true, "app.Main", {"app.Main"}},
        {"spaces around the key", "", " mainclass   app.Main", "mainclass", true, "app.Main", {"app.Main"}},
        {"upper case key", "", "mainclass app.Main", "MainClass", false, "app.Main", {"app.Main"}},
        {"no separator", "", "mainclassapp.Main", "mainclass", false, "app.Main", {"app.Main"}},
        {"one equals sign only", "", "mainclass = = app.Main", "mainclass", false, "= app.Main", {"= app.Main"}},
        {"doubled equals sign", "", "minjre==1.6", "minjre", false, "=1.6", {"=1.6"}},
        {"equals forms", "", "minjre=1.6\nminjre = 1.6\nMinJRE 1.6\nminjre1.6", "minjre", false, "1.6",
         {"1.6", "1.6", "1.6", "1.6"}},
        {"prefix of a note line", "", "optional settings follow", "option", false, "al settings follow",
         {"al settings follow"}},
        {"tab before the key", "", "\tmainclass app.Main", "mainclass", false, "", {}},
        {"tab after the key", "", "mainclass\tapp.Main", "mainclass", false, "\tapp.Main", {"\tapp.Main"}},
        {"tab after the equals sign", "", "mainclass =\t x", "mainclass", false, "\t x", {"\t x"}},
        {"trailing spaces kept", "", "minjre 1.6   ", "minjre", false, "1.6   ", {"1.6   "}},
        {"line shorter than the key", "", "mainclas", "mainclass", false, "", {}},
        {"key alone", "", "  minjre  ", "minjre", false, "", {""}},
        {"key and equals sign alone", "", "minjre =  ", "minjre", false, "", {""}},
        {"empty and blank lines", "", "\r\n   \r\n\r\n", "minjre", false, "", {}},
        {"line ends LF", "", "minjre 1\noption a\noption b", "option", false, "a", {"a", "b"}},
        {"line ends CR", "", "minjre 1\roption a\roption b", "option", false, "a", {"a", "b"}},
        {"line ends CR LF", "", "minjre 1\r\noption a\r\noption b", "option", false, "a", {"a", "b"}},
        {"line ends LF CR", "", "minjre 1\n\roption a\n\roption b", "option", false, "a", {"a", "b"}},
        {"CR CR", "", "option a\r\roption b", "option", false, "a", {"a", "b"}},
        {"zero byte ends the archive comment", "", std::string("option a\0option b", 17), "option", false, "a",
         {"a"}},
        {"zero byte in the external part hides the rest", std::string("option a\0option b", 17), "option c",
         "option", false, "a", {"a"}},
        {"zero byte in the external part, archive only", std::string("option a\0option b", 17), "option c",
         "option", true, "c", {"c"}},
        {"zero byte first in the external part", std::string("\0option b", 9), "minjre 1.6", "minjre", false,
         "", {}},
        {"byte-order mark", bom + "minjre 1.5\r\njre_order r", "minjre 1.6", "minjre", false, "1.6", {"1.6"}},
        {"line after the byte-order mark", bom + "minjre 1.5\r\njre_order r", "", "jre_order", false, "r",
         {"r"}},
        {"external part without final line end", "option a", "option b", "option", false, "a", {"a", "b"}},
        {"line end only between the parts", "jre_order", "s", "jre_order", false, "", {""}},
        {"ANSI bytes in the value", "", "option -Dname=\xE9t\xE9\xFF", "option", false, "-Dname=\xE9t\xE9\xFF",
         {"-Dname=\xE9t\xE9\xFF"}},
        {"no case folding beyond ASCII", "", "\xC9tat x\r\n\xE9tat y", "\xE9tat", false, "y", {"y"}},
        {"ANSI key bytes", "", "\xE9tat=\xC9", "\xE9tat", false, "\xC9", {"\xC9"}},
    };
    for (const Case& c : cases) {
        LaunchConfig config(bytes(c.external), bytes(c.embedded));
        EXPECT_EQ(text(config.getValue(c.key, c.embeddedOnly)), c.first) << c.what;
        // Without a callback forEachValue has to return the first value, exactly as getValue does.
        EXPECT_EQ(text(config.forEachValue(c.key, nullptr, nullptr, c.embeddedOnly)), c.first) << c.what;
        EXPECT_EQ(allValues(config, c.key, c.embeddedOnly), c.all) << c.what;
    }
}

// A lookup must not alter the joined text, for instance by writing terminators into it. The two
// kinds of lookup alternate so that each would notice damage done by the other.
TEST(LaunchConfig, RepeatedLookupsGiveTheSameResult)
{
    LaunchConfig config("option a\r\nminjre 1.5", "option b\r\nminjre 1.6");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(text(config.getValue("minjre")), "1.5");
        EXPECT_EQ(allValues(config, "option", false), (Values{"a", "b"}));
    }
}

// Guards against a fixed-size line buffer or a length limit anywhere between the text and the
// returned value.
TEST(LaunchConfig, LongLinesAreReadWhole)
{
    const std::string longValue(100000, 'v');
    const std::string spaces(100000, ' ');
    struct Case { const char* what; std::string embedded; const char* key; std::string value; };
    // The long runs stand in turn before the key, around the equals sign and in the value. In the
    // last row the spaces before the tab are dropped, but the tab ends the skipping, so the tab
    // and the 100000 spaces after it remain: 100001 characters.
    const Case cases[] = {
        {"long value", "option " + longValue + "\r\nminjre 1.6", "option", longValue},
        {"long run of leading spaces", spaces + "minjre 1.6", "minjre", "1.6"},
        {"long run of spaces after the key", "minjre" + spaces + "=" + spaces + "1.6", "minjre", "1.6"},
        {"long note line before the key", longValue + "\nminjre 1.6", "minjre", "1.6"},
        {"long value of spaces", "minjre =" + spaces + "\t" + spaces, "minjre", "\t" + spaces},
    };
    for (const Case& c : cases) {
        LaunchConfig config("", bytes(c.embedded));
        EXPECT_EQ(text(config.getValue(c.key)), c.value) << c.what;
        // Expecting exactly one value also shows that a long line is not split into pieces that
        // match again.
        EXPECT_EQ(allValues(config, c.key, false), Values{c.value}) << c.what;
    }
}
