// Generated archive tails and configuration texts against a plain reading of
// the rules, kept apart from the product code on purpose.
#include "config/archive_comment.h"
#include "config/expand.h"
#include "config/external_config.h"
#include "config/launch_config.h"

#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Values = std::vector<std::string>;

// The four bytes that open a ZIP end record, which is 22 bytes long without its comment.
const std::string signature = "PK\x05\x06";
// Serves both the generator and the lookups, so every key that is looked up can also occur in the
// texts.
const char* const keys[] = {"option", "property", "forcecwd", "minjre", "mainclass",
                            "jre_order", "jvmdll", "classpath", "libs"};

// ---- Reference reading ----

std::string referenceComment(const std::string& file)
{
    if (file.size() < 22) return "";
    std::size_t lowest = file.size() > 51222 ? file.size() - 51222 : 0;
    // The decrement happens after the comparison, so the body sees positions from size - 22 down
    // to lowest inclusive, and an unsigned position never wraps below zero.
    for (std::size_t at = file.size() - 22 + 1; at-- > lowest;)
        if (file.compare(at, 4, signature) == 0) return file.substr(at + 22);
    return "";
}

std::string untilZero(const std::string& s) { return s.substr(0, s.find('\0')); }

// The external part is kept whole, zero bytes included, while the comment is cut at its first
// zero. The line end is added only after a non-empty external part.
std::string referenceJoin(const std::string& external, const std::string& comment)
{
    return external + (external.empty() ? "" : "\r\n") + untilZero(comment);
}

// Stops at the first zero byte. CR LF and LF CR count as one line end, but two equal characters
// count as two and give an empty line between them. A line end at the very end of the text adds no
// further line.
Values referenceLines(const std::string& text)
{
    Values lines;
    std::string rest = untilZero(text);
    while (!rest.empty()) {
        std::size_t end = rest.find_first_of("\r\n");
        if (end == std::string::npos) {
            lines.push_back(rest);
            break;
        }
        lines.push_back(rest.substr(0, end));
        std::string ending = rest.substr(end, 2);
        bool pair = ending == "\r\n" || ending == "\n\r";
        rest.erase(0, end + (pair ? 2 : 1));
    }
    return lines;
}

// Folds A to Z alone, whatever the locale, so that ANSI letters such as \xC9 and \xE9 stay
// different.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Strips spaces but not tabs, so a tab before a key keeps the line from matching.
std::string withoutLeadingSpaces(const std::string& s)
{
    std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
}

// The key is a mere prefix and needs no separator: "minjre1.6" gives "1.6". At most one equals
// sign is dropped, so "minjre==1.6" gives "=1.6".
bool referenceValue(const std::string& rawLine, const std::string& key, std::string& value)
{
    std::string line = withoutLeadingSpaces(rawLine);
    if (line.size() < key.size()) return false;
    for (std::size_t i = 0; i < key.size(); ++i)
        if (asciiLower(line[i]) != asciiLower(key[i])) return false;
    value = withoutLeadingSpaces(line.substr(key.size()));
    if (!value.empty() && value[0] == '=') value = withoutLeadingSpaces(value.substr(1));
    return true;
}

// Cutting at from before splitting matters: a zero byte in the external part hides the rest of the
// whole text, but not the archive part read by itself.
Values referenceValues(const std::string& text, std::size_t from, const std::string& key)
{
    Values values;
    std::string value;
    for (const std::string& line : referenceLines(text.substr(from)))
        if (referenceValue(line, key, value)) values.push_back(value);
    return values;
}

std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

// Here copied marks the input not yet in the result and scan the place to look for the next "%".
// Inserted values are not expanded again.
std::string referenceExpand(const std::string& input, const std::map<std::string, std::string>& variables)
{
    std::string result;
    std::size_t copied = 0, scan = 0;
    for (;;) {
        std::size_t open = input.find('%', scan);
        if (open == std::string::npos) break;
        std::size_t close = input.find('%', open + 1);
        if (close == std::string::npos) break;
        auto found = variables.find(upper(input.substr(open + 1, close - open - 1)));
        if (found == variables.end()) {
            // The closing "%" of an unknown name may open the next one. In "%x%NUVFUZZ_A%" the
            // name "x" is unknown, the search resumes at index 2, and the result is "%x" followed
            // by the variable's value.
            scan = close;
            continue;
        }
        result += input.substr(copied, open - copied) + found->second;
        copied = scan = close + 1;
    }
    return result + input.substr(copied);
}

// ---- Generation ----

class Generator {
public:
    // The same seed gives the same engine sequence, so a failing iteration can be repeated. Adding
    // or removing a draw changes all the inputs after it.
    explicit Generator(unsigned seed) : random_(seed) {}

    // Gives 0 to n - 1; n must be positive.
    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> const T& pick(const T (&items)[N]) { return items[below(N)]; }

    std::string noise(int count)
    {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes += static_cast<char>(below(256));
        return bytes;
    }

    // Yields the key unchanged in two of six cases. The others vary its case, cut it to a prefix
    // that may still be complete, or join two keys so that the second is read as a value. Lowering
    // the first byte by 32 relies on every key starting with a small letter.
    std::string key()
    {
        std::string key = pick(keys);
        switch (below(6)) {
        case 0: return upper(key);
        case 1: key[0] = static_cast<char>(key[0] - 32); return key;
        case 2: return key.substr(0, 1 + below(static_cast<int>(key.size())));
        case 3: return key + pick(keys);
        default: return key;
        }
    }

    // The percent signs must come through untouched, since the lookups are compared with
    // unexpanded text.
    std::string valueText()
    {
        static const char* const pieces[] = {"a", "1.6", " ", "  ", "\t", "=", "%", "%HOME%", ";", "\\",
                                             "\xE9", "\xFF\x80", "-Dx=y", "app.Main", "%%"};
        std::string value;
        for (int n = below(6); n > 0; --n) value += pick(pieces);
        return value;
    }

    std::string lineEnd()
    {
        static const char* const ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r", "\n\n", "\r\n\r\n"};
        return pick(ends);
    }

    // Besides plain lines it makes tabs that hide a key, lines without a key, zero bytes that end
    // the reading early, and signatures inside the comment that move its start.
    std::string configText(int lines)
    {
        static const char* const separators[] = {"", " ", "=", " = ", "==", "\t", " =\t", "   "};
        std::string text;
        for (int i = 0; i < lines; ++i) {
            if (chance(10)) text += std::string(below(4), chance(70) ? ' ' : '\t');
            if (chance(85)) text += key() + pick(separators);
            text += valueText();
            if (chance(3)) text += std::string(1, '\0');
            if (chance(3)) text += signature;
            if (chance(2)) text += noise(below(40));
            if (i + 1 < lines || chance(50)) text += lineEnd();
        }
        return text;
    }

    // An executable-like prefix, maybe an end record, and a tail.
    std::string launcherFile()
    {
        // A third of the files may get a long prefix, up to 69999 bytes, so that the search window
        // often does not reach the start of the file.
        std::string file = "MZ" + noise(below(3) == 0 ? below(70000) : below(600));
        if (chance(15)) file += signature + noise(below(30));
        // Signature plus 18 bytes makes a full record. Its length field is random and so rarely
        // fits the comment; the remaining files may have no record at all.
        if (chance(85)) file += signature + noise(18);
        std::string comment = configText(below(12));
        // Around the largest comment that the search window holds.
        int target = 51195 + below(10);
        // The padded lengths run from 51195 to 51204, on both sides of the limit: a record before
        // 51200 bytes is still inside the window, one before 51201 is just outside.
        if (chance(3) && static_cast<int>(comment.size()) < target) comment.append(target - comment.size(), 'c');
        file += comment;
        // Cuts the file at a random place, possibly to nothing, which also yields records shorter
        // than 22 bytes.
        if (chance(5)) file.resize(below(static_cast<int>(file.size()) + 1));
        return file;
    }

private:
    std::mt19937 random_;
};

// Built from the length and not from the terminator, so zero bytes inside the buffer take part in
// comparisons.
std::string text(const TextBuffer& buffer) { return std::string(buffer.c_str(), buffer.length()); }
TextBuffer bytes(const std::string& s) { return TextBuffer(s.data(), static_cast<int>(s.size())); }

void collectInto(void* context, const char* value) { static_cast<Values*>(context)->push_back(value); }

// Deleting matters as much as writing, because a file left by an earlier iteration would otherwise
// count as present.
void writeOrRemove(const std::string& path, bool present, const std::string& content)
{
    if (present)
        writeFile(path, content);
    else
        DeleteFileA(path.c_str());
}

}  // namespace

// Each round takes a generated file through reading, joining and lookup, and compares every stage
// with the reference. A stage receives the product's output from the stage before, which has
// already been checked by then.
TEST(ConfigFuzz, LoadAndLookupsAgreeWithThePlainReading)
{
    const std::string folder = scratchFolder("config_fuzz");
    const std::string exe = folder + "tool.exe";
    Generator generate(20240613);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        SCOPED_TRACE("iteration " + std::to_string(iteration));
        const std::string file = generate.launcherFile();
        writeFile(exe, file);
        std::string comment = text(readArchiveComment(exe.c_str()));
        ASSERT_TRUE(comment == referenceComment(file));

        std::string external;
        if (iteration % 8 == 0) {
            // Through the real files now and then: .cfg first, even when empty.
            bool hasCfg = generate.chance(50), hasConfig = generate.chance(50);
            std::string cfg = generate.configText(generate.below(5));
            std::string config = generate.configText(generate.below(5));
            writeOrRemove(folder + "tool.cfg", hasCfg, cfg);
            writeOrRemove(folder + "tool.config", hasConfig, config);
            external = text(readExternalConfig(bytes(exe)));
            // An existing .cfg hides the .config even when it is empty; the .config counts only
            // when there is no .cfg.
            ASSERT_TRUE(external == (hasCfg ? cfg : hasConfig ? config : ""));
        } else if (generate.chance(60)) {
            external = generate.configText(generate.below(6));
        }

        LaunchConfig loaded(bytes(external), bytes(comment));
        const std::string joined = referenceJoin(external, comment);
        ASSERT_TRUE(text(loaded) == joined);
        // With an external part of 10 bytes the archive part starts at 12, after the added CR LF;
        // without one it starts at 0.
        const std::size_t embeddedStart = external.empty() ? 0 : external.size() + 2;
        ASSERT_EQ(loaded.embeddedStart(), static_cast<int>(embeddedStart));

        for (const char* key : keys) {
            for (bool embeddedOnly : {false, true}) {
                Values expected = referenceValues(joined, embeddedOnly ? embeddedStart : 0, key);
                Values values;
                loaded.forEachValue(key, collectInto, &values, embeddedOnly);
                ASSERT_EQ(values, expected) << key << (embeddedOnly ? " (archive only)" : "");
                // The single lookup gives empty text both for an absent key and for an empty first
                // value; the list compared above tells the two apart.
                ASSERT_EQ(text(loaded.getValue(key, embeddedOnly)), expected.empty() ? "" : expected[0]) << key;
            }
        }
    }
}

TEST(ConfigFuzz, ExpansionAgreesWithThePlainReading)
{
    // The second value holds another variable's reference, which must stay as it is after
    // insertion. The last entry has a space in its name and a value much longer than the reference
    // it replaces.
    const std::map<std::string, std::string> variables = {
        {"NUVFUZZ_A", "D:\\a"}, {"NUVFUZZ_B", "%NUVFUZZ_A%"}, {"NUVFUZZ_EMPTY", ""}, {"NUVFUZZ LONG", std::string(300, 'L')}};
    for (const auto& variable : variables) SetEnvironmentVariableA(variable.first.c_str(), variable.second.c_str());
    // A null value removes the variable, so its name stands for an unknown one even if the
    // environment had it.
    SetEnvironmentVariableA("NUVFUZZ_NONE", nullptr);

    // The percent sign is listed twice to make complete pairs more frequent, and the mixed-case
    // names test that lookup ignores case.
    static const char* const pieces[] = {"%", "%", "NUVFUZZ_A", "nuvfuzz_b", "NuvFuzz_Empty", "NUVFUZZ_NONE",
                                         "NUVFUZZ LONG", "x", ";", " ", "\\", "\xE9"};
    Generator generate(7);
    for (int iteration = 0; iteration < 20000; ++iteration) {
        std::string input;
        for (int n = generate.below(12); n > 0; --n) input += generate.pick(pieces);
        ASSERT_EQ(text(expandEnvironment(bytes(input))), referenceExpand(input, variables)) << input;
    }
}
