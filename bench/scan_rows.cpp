// The libs scan over 10 000 archives in 500 folders against a bare FindFirstFileA walk that
// builds the same list, and a configuration lookup over a full archive comment against a bare
// scan of the same text.
#include "bench_rows.h"

#include "config/app_paths.h"
#include "config/launch_config.h"

#include <cstdio>
#include <cstring>

namespace {

// The row name in libsScanRow spells out 10 000 and 500, and a tree left from an earlier run is
// used again, so changing a number means changing that text and deleting the old tree.
const int folderCount = 500;
const int archivesPerFolder = 20;

void makeFile(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// libs\gNN\fNNN\aNN.jar: 25 groups of 20 folders, each with 20 archives and one other file,
// so the scan also descends and skips what is no archive.
void makeLibsTree(const std::string& libs)
{
    CreateDirectoryA(libs.c_str(), nullptr);
    char name[64];
    for (int folder = 0; folder < folderCount; ++folder) {
        // Integer division puts folders 0 to 19 into g00 and 480 to 499 into g24.
        std::snprintf(name, sizeof name, "g%02d\\", folder / 20);
        std::string group = libs + name;
        CreateDirectoryA(group.c_str(), nullptr);
        std::snprintf(name, sizeof name, "f%03d\\", folder);
        std::string path = group + name;
        CreateDirectoryA(path.c_str(), nullptr);
        for (int archive = 0; archive < archivesPerFolder; ++archive) {
            std::snprintf(name, sizeof name, "a%02d.jar", archive);
            makeFile(path + name);
        }
        makeFile(path + "readme.txt");
    }
}

// Looks at the last dot and ignores case: "app.JAR" counts, "app.jar.bak" does not, and a name
// without a dot is no archive.
bool isArchive(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    return dot && (!_stricmp(dot, ".jar") || !_stricmp(dot, ".zip"));
}

// `folder` holds the folder's path, ending in "\", at `length`.
void bareWalk(char* folder, size_t length, std::string& out)
{
    // All levels of the walk share this one buffer. Each writes from its own `length` onwards, so
    // the part before it stays valid when a deeper level returns. The pattern may be overwritten,
    // as the search goes on through its handle.
    std::strcpy(folder + length, "*.*");
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(folder, &entry);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const char* name = entry.cFileName;
        size_t nameLength = std::strlen(name);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Following "." or ".." would walk the same folders again without end. `continue` in a
            // do-while goes on to the condition, so the next entry is still fetched.
            if (!std::strcmp(name, ".") || !std::strcmp(name, "..") || length + nameLength + 4 > MAX_PATH) continue;
            std::memcpy(folder + length, name, nameLength);
            folder[length + nameLength] = '\\';
            bareWalk(folder, length + nameLength + 1, out);
        } else if (isArchive(name)) {
            // The separator comes before the entry, so `out` must already hold the first element
            // of the list.
            out += ';';
            out.append(folder, length);
            out.append(name, nameLength);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

double millisecondsOf(const std::function<void()>& work)
{
    long long start = counterNow();
    work();
    return counterMilliseconds(counterNow() - start);
}

void libsScanRow(const BenchSetup& setup)
{
    std::string root = setup.work + "libs-scan\\";
    CreateDirectoryA(root.c_str(), nullptr);
    if (GetFileAttributesA((root + "libs").c_str()) == INVALID_FILE_ATTRIBUTES) makeLibsTree(root + "libs\\");
    appFolder = root.c_str();
    startFolder = root.c_str();
    SetEnvironmentVariableA("CLASSPATH", nullptr);
    SetEnvironmentVariableA("CLASS_PATH", nullptr);

    LaunchConfig config("libs libs", "");
    // Declared outside the lambdas so that the lists of the last run are still there to be
    // compared after the timing.
    std::string bareList;
    TextBuffer launcherList;
    Row row("libs scan, 10 000 archives in 500 folders", "ms");
    measureAlternately(
        row, setup.runs,
        [&] {
            // Preparing the buffer and the first entry is timed too, because buildClassPath also
            // delivers a complete list.
            return millisecondsOf([&] {
                char folder[MAX_PATH];
                std::string libs = root + "libs\\";
                std::strcpy(folder, libs.c_str());
                // Assigning, not appending, starts a fresh list in each run; the application's
                // path comes first, as in the launcher's list.
                bareList = config.getAppPath().c_str();
                bareWalk(folder, libs.size(), bareList);
            });
        },
        [&] { return millisecondsOf([&] { launcherList = config.buildClassPath(); }); });
    // An exact comparison, order included: the times mean something only if both sides did the
    // same work.
    if (bareList != launcherList.c_str()) row.note = "the two lists differ";
    printRow(row);
}

// Changes A to Z alone and ignores the locale, so bytes above 127 stay as they are.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The first value of `key` (in lower case) in `text`, found in place with no copy but the value.
std::string bareValue(const char* text, const char* key, size_t keyLength)
{
    const char* line = text;
    // Takes one line per turn: skip leading spaces, compare the key, find the line's end, then
    // return the value or move on.
    while (*line) {
        const char* at = line;
        while (*at == ' ') ++at;
        size_t matched = 0;
        while (matched < keyLength && lowerAscii(at[matched]) == key[matched]) ++matched;
        // Starting behind the matched characters is sound because a match stops at the terminating
        // zero at the latest, so the scan cannot run past the text.
        const char* end = at + matched;
        while (*end && *end != '\r' && *end != '\n') ++end;
        if (matched == keyLength) {
            at += keyLength;
            while (*at == ' ') ++at;
            // The equals sign is optional: "MainClass = bench.Main" and "mainclass bench.Main"
            // both give "bench.Main". Spaces after the value remain part of it.
            if (*at == '=')
                for (++at; *at == ' ';) ++at;
            return std::string(at, end);
        }
        line = end;
        // CR LF and LF CR count as one break and move on by 2; a single CR or LF moves on by 1, so
        // two LFs in a row are two breaks.
        if (*line) line += (line[1] == (*line == '\r' ? '\n' : '\r')) ? 2 : 1;
    }
    return std::string();
}

void lookupRow(const BenchSetup& setup)
{
    // 51 200 bytes of option lines, the longest comment the launcher reads, with the main class
    // on the last line.
    const std::string last = "mainclass bench.Main";
    std::string comment;
    char line[64];
    for (int i = 0; comment.size() + last.size() < 51200; ++i) {
        std::snprintf(line, sizeof line, "option -Dbench.filler.%05d=abcdefghijklmnop\r\n", i);
        comment += line;
    }
    // Cuts the filler to 51 180 bytes, in the middle of its last line. The next statement turns
    // the final two bytes into a line break; without it the main class would be glued to the
    // filler and not start a line.
    comment.resize(51200 - last.size());
    comment.replace(comment.size() - 2, 2, "\r\n");
    comment += last;
    LaunchConfig config("", comment.c_str());

    // A single lookup is short, so a run times 20 of them.
    const int callsPerRun = 20;
    std::string bare;
    TextBuffer found;
    Row row("getValue over a 51 200-byte comment, last line", "us");
    measureAlternately(
        row, setup.runs,
        [&] {
            // 1e3 / 20 = 50 turns the milliseconds of a run into microseconds per call: 2 ms for
            // 20 calls are 100 us each.
            return 1e3 / callsPerRun * millisecondsOf([&] {
                // Searches the text held by the LaunchConfig, so both sides look through the same
                // characters.
                for (int i = 0; i < callsPerRun; ++i) bare = bareValue(config.c_str(), "mainclass", 9);
            });
        },
        [&] {
            return 1e3 / callsPerRun * millisecondsOf([&] {
                for (int i = 0; i < callsPerRun; ++i) found = config.getValue("mainclass", true);
            });
        });
    // The second test catches the case where both sides agree on a wrong value, such as two empty
    // ones.
    if (bare != found.c_str() || bare != "bench.Main") row.note = "the two values differ";
    printRow(row);
}

}  // namespace

void scanRows(const BenchSetup& setup)
{
    libsScanRow(setup);
}

void lookupRows(const BenchSetup& setup)
{
    lookupRow(setup);
}
