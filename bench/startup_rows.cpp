// Start-up: a packaged application against the bare host, on the stand-in and on a real VM,
// and the same application at 1 MB and at 200 MB.
#include "bench_rows.h"

#include <cstdio>

namespace {

// The bare host is given the class with a slash, while the packaged configuration below spells it
// bench.Main.
const char mainClass[] = "bench/Main";

struct StandInRun {
    const BenchSetup& setup;
    std::string stamps;

    // Figures: process start to JNI_CreateJavaVM, to the end of main, to the process's end (ms),
    // peak working set (MB).
    bool run(const std::string& commandLine, const std::string& folder, std::vector<double>& figures) const
    {
        DeleteFileA(stamps.c_str());
        Child child = runChild(commandLine, folder);
        auto moments = readStamps(stamps);
        if (!child.finished || !moments.count("create") || !moments.count("main-end")) {
            std::fprintf(stderr, "run failed (%s, exit code %lu, %d stamps): %s\n",
                         child.finished ? "ended" : "ran past 60 s", child.exitCode, static_cast<int>(moments.size()),
                         commandLine.c_str());
            return false;
        }
        figures[0] = counterMilliseconds(moments["create"] - child.started);
        if (figures.size() > 1) figures[1] = counterMilliseconds(moments["main-end"] - child.started);
        if (figures.size() > 2) figures[2] = counterMilliseconds(child.ended - child.started);
        if (figures.size() > 3) figures[3] = static_cast<double>(moments["peak-working-set"]) / (1 << 20);
        return true;
    }
};

std::string writeApplication(const BenchSetup& setup, const std::string& name, const std::string& jar,
                             const std::string& runtime, bool absoluteOffsets)
{
    std::string folder = setup.work + name + "\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + name + ".exe";
    std::string comment = "mainclass bench.Main\r\njvmdll " + runtime;
    std::string bytes =
        packageApplication(readFileBytes(setup.bin + setup.launcher), readFileBytes(setup.jars + jar), comment,
                           absoluteOffsets);
    return !bytes.empty() && writeFileBytes(path, bytes) ? path : std::string();
}

// Keeps the trailing backslash: "C:\w\a.exe" gives "C:\w\". Without a backslash npos + 1 wraps to
// 0 and the result is empty.
std::string folderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// The profile variants take the same arguments as the plain bare host, so only the executable
// differs between the two sides.
std::string bareHostCommand(const BenchSetup& setup, const std::string& runtime, const std::string& classPath,
                            const char* host = "bare_host.exe")
{
    return quoted(setup.bin + host) + " " + quoted(runtime) + " " + quoted(classPath) + " " + mainClass;
}

// Figures: process start to its first output (the line main prints), and to its end (ms).
bool untilOutputAndEnd(const std::string& commandLine, const std::string& folder, std::vector<double>& figures)
{
    Child child = runChild(commandLine, folder, true);
    if (!child.finished || !child.firstOutput) {
        std::fprintf(stderr, "run failed (%s, exit code %lu, %s): %s\n", child.finished ? "ended" : "ran past 60 s",
                     child.exitCode, child.firstOutput ? "printed" : "printed nothing", commandLine.c_str());
        return false;
    }
    figures[0] = counterMilliseconds(child.firstOutput - child.started);
    figures[1] = counterMilliseconds(child.ended - child.started);
    return true;
}

}  // namespace

void standInStartupRows(const BenchSetup& setup)
{
    // Every row but the trace's own is of a launch that writes no trace.
    SetEnvironmentVariableA("NUV_TRACE", nullptr);
    std::string stub = setup.bin + "stubjvm\\jvm.dll";
    StandInRun stamped{setup, setup.work + "stamps.txt"};
    SetEnvironmentVariableA("STUBJVM_CLASSES", "bench.Main:main");
    SetEnvironmentVariableA("STUBJVM_STAMPS", stamped.stamps.c_str());

    std::string app = writeApplication(setup, "standin", "app.jar", stub, false);
    std::vector<Row> rows(3);
    rows[0] = Row("process start to JNI_CreateJavaVM, stand-in", "ms");
    rows[1] = Row("launch to end of main, stand-in", "ms");
    rows[2] = Row("process start to exit, stand-in", "ms");
    for (Row& row : rows) row.difference = true;
    std::string bare = bareHostCommand(setup, stub, setup.jars + "app.jar");
    measureAlternately(
        rows, setup.runs,
        [&](std::vector<double>& figures) { return stamped.run(bare, setup.work, figures); },
        [&](std::vector<double>& figures) { return stamped.run(quoted(app), folderOf(app), figures); });
    for (const Row& row : rows) printRow(row);

    // Profile: the bare host with the launcher's system imports, then also with the window
    // libraries, then also with a hidden window on a thread of its own, against the bare host.
    const struct { const char* name; const char* host; } profiles[] = {
        {"  profile: bare host + nuv's imports", "bare_host_imports.exe"},
        {"  profile: ... + window libraries", "bare_host_window_imports.exe"},
        {"  profile: ... + hidden window thread", "bare_host_window.exe"},
    };
    for (const auto& profile : profiles) {
        std::vector<Row> profileRows(1, Row(std::string(profile.name) + ", to CreateJavaVM", "ms"));
        profileRows[0].difference = true;
        std::string variant = bareHostCommand(setup, stub, setup.jars + "app.jar", profile.host);
        measureAlternately(
            profileRows, setup.runs,
            [&](std::vector<double>& figures) { return stamped.run(bare, setup.work, figures); },
            [&](std::vector<double>& figures) { return stamped.run(variant, setup.work, figures); });
        printRow(profileRows[0]);
    }

    // The trace: the same application with NUV_TRACE naming a file, against it without.
    std::string trace = setup.work + "trace.txt";
    std::vector<Row> traced(2);
    traced[0] = Row("process start to JNI_CreateJavaVM, NUV_TRACE set (floor: unset)", "ms");
    traced[1] = Row("launch to end of main, NUV_TRACE set (floor: unset)", "ms");
    for (Row& row : traced) row.difference = true;
    measureAlternately(
        traced, setup.runs,
        [&](std::vector<double>& figures) { return stamped.run(quoted(app), folderOf(app), figures); },
        [&](std::vector<double>& figures) {
            DeleteFileA(trace.c_str());
            SetEnvironmentVariableA("NUV_TRACE", trace.c_str());
            bool measured = stamped.run(quoted(app), folderOf(app), figures);
            SetEnvironmentVariableA("NUV_TRACE", nullptr);
            return measured;
        });
    for (const Row& row : traced) printRow(row);

    // The floor here is the same launcher with a 1 MB application.
    std::string small = writeApplication(setup, "app-1mb", "app-1mb.jar", stub, false);
    std::string large = writeApplication(setup, "app-200mb", "app-200mb.jar", stub, false);
    std::vector<Row> sized(4);
    sized[0] = Row("process start to JNI_CreateJavaVM, 200 MB app (floor: 1 MB)", "ms");
    sized[1] = Row("launch to end of main, 200 MB app (floor: 1 MB app)", "ms");
    sized[2] = Row("process start to exit, 200 MB app (floor: 1 MB app)", "ms");
    sized[3] = Row("peak working set, 200 MB app (floor: 1 MB app)", "MB");
    measureAlternately(
        sized, setup.runs,
        [&](std::vector<double>& figures) { return stamped.run(quoted(small), folderOf(small), figures); },
        [&](std::vector<double>& figures) { return stamped.run(quoted(large), folderOf(large), figures); });
    for (const Row& row : sized) printRow(row);

    SetEnvironmentVariableA("STUBJVM_CLASSES", nullptr);
    SetEnvironmentVariableA("STUBJVM_STAMPS", nullptr);
}

void realVmStartupRows(const BenchSetup& setup)
{
    SetEnvironmentVariableA("NUV_TRACE", nullptr);
    std::vector<Row> rows(2);
    rows[0] = Row("launch to end of main, real VM", "ms");
    rows[1] = Row("process start to exit, real VM", "ms");
    for (Row& row : rows) row.difference = true;
    if (setup.realJvm.empty()) {
        rows[0].figures = false;
        rows[0].note = "no figure: no real jvm.dll named (NUV_REAL_JVM, NUV_REAL_JVM64 for x86-64)";
        printRow(rows[0]);
        return;
    }
    // This VM reads an appended archive only when its offsets count from the start of the file.
    std::string app = writeApplication(setup, "realvm", "app.jar", setup.realJvm, true);
    std::string bare = bareHostCommand(setup, setup.realJvm, setup.jars + "app.jar");
    measureAlternately(
        rows, setup.runs, [&](std::vector<double>& figures) { return untilOutputAndEnd(bare, setup.work, figures); },
        [&](std::vector<double>& figures) { return untilOutputAndEnd(quoted(app), folderOf(app), figures); });
    for (const Row& row : rows) printRow(row);

    // Profile: the bare host with the launcher's system imports, then also with the window
    // libraries that a splash, a tray or a box loads (this VM loads none of its own), then given
    // the launcher's file as its class path, as the launcher does.
    auto hostWith = [&](const char* host) {
        return bareHostCommand(setup, setup.realJvm, setup.jars + "app.jar", host);
    };
    const struct { const char* name; std::string command; } profiles[] = {
        {"  profile: bare host + nuv's imports", hostWith("bare_host_imports.exe")},
        {"  profile: ... + window libraries", hostWith("bare_host_window_imports.exe")},
        {"  profile: bare host, class path the packaged exe", bareHostCommand(setup, setup.realJvm, app)},
    };
    for (const auto& profile : profiles) {
        std::vector<Row> profileRows{Row(profile.name, "ms"), Row("  profile: ... to exit", "ms")};
        for (Row& row : profileRows) row.difference = true;
        measureAlternately(
            profileRows, setup.runs,
            [&](std::vector<double>& figures) { return untilOutputAndEnd(bare, setup.work, figures); },
            [&](std::vector<double>& figures) { return untilOutputAndEnd(profile.command, setup.work, figures); });
        for (const Row& row : profileRows) printRow(row);
    }
}
