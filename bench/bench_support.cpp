#include "bench_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

long long counterNow()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

// The frequency is fixed while the system runs, so it is asked for once and kept. At 10 000 000
// ticks a second, 25 000 ticks give 2.5 ms.
double counterMilliseconds(long long ticks)
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1e3 / static_cast<double>(frequency.QuadPart);
}

// Takes a copy on purpose: sorting the caller's list would break the run order that
// measureAlternately needs afterwards to pair the two sides. {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5;
// an empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

namespace {

// Shared by the head, the dashes and the rows. The dash counts in printTableHead repeat these
// widths, so change them together.
const char rowFormat[] = "%-58s %14s %14s %8s %8s\n";

// Fewer decimals as the value grows: 3.14159 becomes 3.142, 42.5 becomes 42.50 and 1234.56 becomes
// 1234.6. A negative difference counts as below 10 and gets three decimals.
std::string figure(double value, const std::string& unit)
{
    char text[48];
    if (unit == "bytes") std::snprintf(text, sizeof text, "%.0f %s", value, unit.c_str());
    else std::snprintf(text, sizeof text, value < 10 ? "%.3f %s" : value < 1000 ? "%.2f %s" : "%.1f %s", value,
                       unit.c_str());
    return text;
}

}  // namespace

void printTableHead(int runs)
{
    std::printf("Each figure is the median of %d runs of each side, taken alternately; ratio = nuv / floor of\n"
                "the medians; paired = the median of nuv / floor over the runs taken next to each other.\n\n",
                runs);
    std::printf(rowFormat, "benchmark", "floor", "nuv", "ratio", "paired");
    std::printf(rowFormat, std::string(58, '-').c_str(), std::string(14, '-').c_str(),
                std::string(14, '-').c_str(), std::string(8, '-').c_str(), std::string(8, '-').c_str());
}

void printRow(const Row& row)
{
    // Without figures the note takes the place of the columns; with figures it follows on a line
    // of its own.
    if (!row.figures) {
        std::printf("%-58s %s\n", row.name.c_str(), row.note.c_str());
    } else {
        char ratio[16], paired[16];
        // A floor of 0 prints as ratio 0.000 instead of dividing by zero.
        std::snprintf(ratio, sizeof ratio, "%.3f", row.floor > 0 ? row.launcher / row.floor : 0.0);
        std::snprintf(paired, sizeof paired, "%.3f", row.pairedRatio);
        std::printf(rowFormat, row.name.c_str(), figure(row.floor, row.unit).c_str(),
                    figure(row.launcher, row.unit).c_str(), ratio, paired);
        if (row.difference)
            std::printf("    nuv - floor = %s\n", figure(row.launcher - row.floor, row.unit).c_str());
        if (!row.note.empty()) std::printf("    %s\n", row.note.c_str());
    }
    // Output to a file or pipe is buffered, so the flush lets each row appear as soon as it is
    // measured.
    std::fflush(stdout);
}

void printNote(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

void measureAlternately(Row& row, int runs, const Measure& floor, const Measure& launcher)
{
    // The copy carries the name, unit and any note into the list version, and the whole row comes
    // back with the results.
    std::vector<Row> rows(1, row);
    // Turns the single-figure convention, negative for failure, into the true or false that the
    // list version expects.
    measureAlternately(
        rows, runs, [&](std::vector<double>& figures) { return (figures[0] = floor()) >= 0; },
        [&](std::vector<double>& figures) { return (figures[0] = launcher()) >= 0; });
    row = rows[0];
}

void measureAlternately(std::vector<Row>& rows, int runs, const MeasureSet& floor, const MeasureSet& launcher)
{
    // One list of figures per row and side. Entry n on both sides comes from run n, which the
    // paired ratio depends on.
    std::vector<std::vector<double>> floors(rows.size()), launchers(rows.size());
    std::vector<double> figures(rows.size());
    // A side that fails this often in a row does not work at all.
    const int failuresAllowed = 3;
    // These count failures in a row, not in total: a success sets the side's count back to 0.
    int floorFailures = 0, launcherFailures = 0;
    // A few runs of each side first, not counted: caches and the Wine server warm up.
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        // Results are dropped here, failures included, so a side that fails while warming up still
        // gets its full number of tries.
        floor(figures);
        launcher(figures);
    }
    bool floorWorks = true, launcherWorks = true;
    for (int run = 0; run < runs && floorWorks && launcherWorks; ++run) {
        // Alternate which side goes first, so neither always follows the other.
        for (int side = 0; side < 2; ++side) {
            // Run 0 takes the floor first and the launcher second; in run 1 side 0 gives true ==
            // false, so the launcher goes first.
            bool floorTurn = (side == 0) == (run % 2 == 0);
            int& failures = floorTurn ? floorFailures : launcherFailures;
            // A failed run is repeated at once, so one hiccup costs no figure. The loop ends on a
            // success or on the third failure in a row.
            while (!(floorTurn ? floor : launcher)(figures))
                if (++failures == failuresAllowed) break;
            if (failures == failuresAllowed) {
                (floorTurn ? floorWorks : launcherWorks) = false;
                // Leaves the inner loop only; the flag just cleared ends the outer one.
                break;
            }
            failures = 0;
            // Reached after a success alone, which keeps the two sides' lists equally long as long
            // as both sides work.
            for (size_t i = 0; i < rows.size(); ++i) (floorTurn ? floors : launchers)[i].push_back(figures[i]);
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!floorWorks || !launcherWorks) {
            rows[i].figures = false;
            // A note the caller has already set is kept.
            if (rows[i].note.empty()) rows[i].note = floorWorks ? "no figure: the nuv side failed" : "no figure: the floor failed";
            continue;
        }
        rows[i].floor = median(floors[i]);
        rows[i].launcher = median(launchers[i]);
        // Floors 10, 20, 40 and launchers 12, 30, 44 give ratios 1.2, 1.5 and 1.1, so the paired
        // ratio is 1.2, while the medians alone give 30 / 20 = 1.5. Runs whose floor is 0 are left
        // out.
        std::vector<double> ratios;
        for (size_t run = 0; run < floors[i].size(); ++run)
            if (floors[i][run] > 0) ratios.push_back(launchers[i][run] / floors[i][run]);
        rows[i].pairedRatio = median(ratios);
    }
}

// On failure hProcess is null. On success the caller owns both the process and the thread handle
// and has to close them.
PROCESS_INFORMATION startChild(const std::string& commandLine, const std::string& folder, long long& started)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    // Stamped before the call, so the cost of creating the process is part of the measured time.
    started = counterNow();
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &process))
        process.hProcess = nullptr;
    return process;
}

namespace {

// Shared by runChild and its watcher thread without a lock: runChild reads firstOutput after it
// has waited for the thread to end.
struct OutputWatch {
    HANDLE readEnd;
    long long firstOutput = 0;
};

// Reads to the end, so the child never blocks on a full pipe; the end comes when the child
// and everything it started have closed their write ends.
DWORD WINAPI watchOutput(void* parameter)
{
    auto* watch = static_cast<OutputWatch*>(parameter);
    char buffer[256];
    DWORD count = 0;
    while (ReadFile(watch->readEnd, buffer, sizeof buffer, &count, nullptr) && count)
        if (!watch->firstOutput) watch->firstOutput = counterNow();
    return 0;
}

}  // namespace

Child runChild(const std::string& commandLine, const std::string& folder, bool readOutput)
{
    Child child;
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    OutputWatch watch = {nullptr};
    HANDLE writeEnd = nullptr;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    if (readOutput) {
        if (!CreatePipe(&watch.readEnd, &writeEnd, &inheritable, 0)) return child;
        SetHandleInformation(watch.readEnd, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = writeEnd;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    }
    PROCESS_INFORMATION process = {};
    std::string line = commandLine;
    child.started = counterNow();
    BOOL created = CreateProcessA(nullptr, &line[0], nullptr, nullptr, readOutput, 0, nullptr, folder.c_str(),
                                  &startup, &process);
    if (writeEnd) CloseHandle(writeEnd);
    HANDLE watcher = created && readOutput ? CreateThread(nullptr, 0, watchOutput, &watch, 0, nullptr) : nullptr;
    if (created) {
        // A launcher that shows a message box waits for a user who is not there.
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
            child.ended = counterNow();
            child.finished = true;
            GetExitCodeProcess(process.hProcess, &child.exitCode);
        } else {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (watcher) {
        WaitForSingleObject(watcher, INFINITE);
        CloseHandle(watcher);
    }
    if (watch.readEnd) CloseHandle(watch.readEnd);
    child.firstOutput = watch.firstOutput;
    return child;
}

std::string fullPath(const std::string& path)
{
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(windowsPath(path).c_str(), MAX_PATH, full, nullptr);
    // The call returns 0 on failure and the size it needs when the buffer is too small; in both
    // cases the path is returned as it was given.
    return length && length < MAX_PATH ? std::string(full, length) : path;
}

// Each line is a name, a space and a number: "ready 42" gives stamps["ready"] = 42. Lines without
// a space are skipped, a repeated name keeps its last value, and an unreadable file gives an empty
// map.
std::map<std::string, long long> readStamps(const std::string& path)
{
    std::map<std::string, long long> stamps;
    std::string text = readFileBytes(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t space = line.find(' ');
        if (space != std::string::npos) stamps[line.substr(0, space)] = std::atoll(line.c_str() + space + 1);
        start = end + 1;
    }
    return stamps;
}

std::string readFileBytes(const std::string& path)
{
    std::string bytes;
    // Sharing for write and delete lets the file be read while another process still has it open
    // for writing.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    LARGE_INTEGER size;
    if (GetFileSizeEx(file, &size)) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD done = 0;
        size_t at = 0;
        // Reads blocks of at most 16 MB until the buffer is full, a read fails or nothing more
        // comes; the resize below then drops the part that was not filled.
        while (at < bytes.size() &&
               ReadFile(file, &bytes[at], static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1 << 24)), &done,
                        nullptr) &&
               done)
            at += done;
        bytes.resize(at);
    }
    CloseHandle(file);
    return bytes;
}

// Replaces an existing file. False can also mean that part of the bytes was written, and that part
// stays on disk.
bool writeFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    size_t at = 0;
    DWORD done = 0;
    while (at < bytes.size() &&
           WriteFile(file, bytes.data() + at, static_cast<DWORD>(std::min<size_t>(bytes.size() - at, 1 << 24)),
                     &done, nullptr) &&
           done)
        at += done;
    CloseHandle(file);
    return at == bytes.size();
}

std::string ownFolder()
{
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// "/tmp/a" becomes "Z:\tmp\a". Relative paths are returned unchanged, even with forward slashes.
std::string windowsPath(const std::string& path)
{
    if (path.empty() || path[0] != '/') return path;
    std::string converted = "Z:" + path;
    std::replace(converted.begin(), converted.end(), '/', '\\');
    return converted;
}

namespace {

uint32_t read16(const std::string& bytes, size_t at)
{
    // Little-endian; the casts to unsigned char keep bytes from 0x80 up from being sign-extended
    // into the upper bits.
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
uint32_t read32(const std::string& bytes, size_t at) { return read16(bytes, at) | read16(bytes, at + 2) << 16; }
void write32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string packageApplication(const std::string& launcher, const std::string& jar, const std::string& comment,
                               bool absoluteOffsets)
{
    // The bench's own archives carry no comment, so the end record closes them.
    std::string archive = jar;
    // The end record is 22 bytes long when no comment follows it. The signature test below fails
    // for an archive that has one, and the result is then an empty string.
    size_t end = archive.size() - 22;
    if (read32(archive, end) != 0x06054B50) return std::string();
    if (absoluteOffsets) {
        // With a launcher of 100 000 bytes, an entry whose local header lies at 0 is recorded at
        // 100 000.
        uint32_t shift = static_cast<uint32_t>(launcher.size());
        size_t central = read32(archive, end + 16);
        // Walks the central directory: 46 fixed bytes per entry, then the name, the extra field
        // and the entry comment, whose lengths are at 28, 30 and 32. `central` stays unshifted
        // because the launcher is not in front yet.
        for (size_t entry = central; entry < end && read32(archive, entry) == 0x02014B50;
             entry += 46 + read16(archive, entry + 28) + read16(archive, entry + 30) + read16(archive, entry + 32))
            write32(archive, entry + 42, read32(archive, entry + 42) + shift);
        write32(archive, end + 16, static_cast<uint32_t>(central + shift));
    }
    // The comment length goes into the record's last two bytes, low byte first: 51 200 is stored
    // as 00 C8. The field can express at most 65 535.
    archive[end + 20] = static_cast<char>(comment.size() & 0xFF);
    archive[end + 21] = static_cast<char>(comment.size() >> 8);
    return launcher + archive + comment;
}

bool setSplashBitmap(const std::string& path, const std::string& dib)
{
    // FALSE keeps the resources the exe already has.
    HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
    if (!update) return false;
    bool set = UpdateResourceA(update, reinterpret_cast<LPCSTR>(RT_BITMAP), MAKEINTRESOURCEA(100),
                               MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), const_cast<char*>(dib.data()),
                               static_cast<DWORD>(dib.size()));
    // The file is written here, not by UpdateResourceA. The call comes first in the expression so
    // that it also runs after a failed update, when it discards the changes and releases the
    // handle.
    return EndUpdateResourceA(update, !set) && set;
}
