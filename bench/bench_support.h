#pragma once
// What every benchmark row shares: the clock, alternate runs with medians, the table, child
// processes with their stamps, files and packaged applications.
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

long long counterNow();
double counterMilliseconds(long long ticks);

// A row of the table: the median of each side and, when both are there, their ratio.
struct Row {
    Row() = default;
    explicit Row(const std::string& name, const std::string& unit = "") : name(name), unit(unit) {}

    std::string name;
    std::string unit;  // "ms", "us", "MB" ...
    double floor = 0;
    double launcher = 0;
    // The median of nuv / floor over the runs taken next to each other: steadier than the
    // ratio of the medians when the machine's load changes during the row.
    double pairedRatio = 0;
    std::string note;  // instead of figures (e.g. why a row has none) or after them
    bool figures = true;
    bool difference = false;  // also print nuv - floor
};
void printTableHead(int runs);
void printRow(const Row& row);
void printNote(const std::string& text);

// Runs the floor and the launcher alternately, `runs` times each; a run gives one figure, or a
// negative one when it failed. Fills the medians, or a note when a side failed.
using Measure = std::function<double()>;
void measureAlternately(Row& row, int runs, const Measure& floor, const Measure& launcher);
// The same for several figures per run (one row each).
using MeasureSet = std::function<bool(std::vector<double>& figures)>;
void measureAlternately(std::vector<Row>& rows, int runs, const MeasureSet& floor, const MeasureSet& launcher);
double median(std::vector<double> values);

struct Child {
    bool finished = false;
    unsigned long exitCode = 0;
    long long started = 0;   // counter just before the process was created
    long long firstOutput = 0;  // counter when its standard output first had bytes, or 0
    long long ended = 0;  // counter once the process had ended
};
// Runs `commandLine` in `folder` to its end (after 60 s it is ended and the run fails).
Child runChild(const std::string& commandLine, const std::string& folder, bool readOutput = false);
// Starts `commandLine` and returns at once; `started` is set.
PROCESS_INFORMATION startChild(const std::string& commandLine, const std::string& folder, long long& started);

// The stand-in's stamps file as name -> value.
std::map<std::string, long long> readStamps(const std::string& path);

std::string readFileBytes(const std::string& path);
bool writeFileBytes(const std::string& path, const std::string& bytes);
std::string ownFolder();  // ending in "\"
std::string quoted(const std::string& text);
// A Unix path as Wine sees it (drive Z:); a Windows path unchanged.
std::string windowsPath(const std::string& path);
// The full Windows path of a Unix or Windows path, relative ones from the current folder.
std::string fullPath(const std::string& path);

// `launcher` followed by the ZIP archive `jar` and `comment` as its archive comment. With
// `absoluteOffsets` the archive's offsets count from the start of the file, as some VMs need.
std::string packageApplication(const std::string& launcher, const std::string& jar, const std::string& comment,
                               bool absoluteOffsets);
// The exe at `path` with bitmap resource 100 set to `dib` (a BITMAPINFOHEADER and its pixels).
bool setSplashBitmap(const std::string& path, const std::string& dib);
