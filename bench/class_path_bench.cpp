// Times the class-path assembly over a large libs tree and the runtime search
// through all four sources, and prints the cost per archive and per call.
#include "config/app_paths.h"
#include "config/launch_config.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// 500 folders of 20 archives make 10 000. main builds the tree only when libs is absent, so after
// changing either number the old tree in the temporary folder must be deleted.
const int folderCount = 500;
const int archivesPerFolder = 20;

// In seconds, unlike counterNow, which returns raw ticks.
double now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void makeFile(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// libs\gNN\fNNN\aNN.jar: 25 groups of 20 folders, 20 archives and one other file
// in each folder, so the scan also descends and skips non-archives.
void makeLibsTree(const std::string& libs)
{
    // CreateDirectoryA makes one level at a time, so the order is libs, group, folder. Paths end
    // in a backslash so that names can be appended directly.
    CreateDirectoryA(libs.c_str(), nullptr);
    char name[64];
    for (int folder = 0; folder < folderCount; ++folder) {
        // Folders 0 to 19 go into g00 and 480 to 499 into g24. The group is requested again for
        // each of its 20 folders; the repeats fail without effect.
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

// One more than the number of separators: "a;b;c" has two semicolons and three entries. An empty
// list needs its own case, or it would count as one.
int countEntries(const TextBuffer& list)
{
    int entries = list.empty() ? 0 : 1;
    for (int i = 0; i < list.length(); ++i) entries += list[i] == ';';
    return entries;
}

template <typename Run>
double secondsPerCall(int calls, Run run)
{
    // One call outside the clock, so that first-time costs such as a cold file cache do not enter
    // the average.
    run();
    double start = now();
    for (int i = 0; i < calls; ++i) run();
    return (now() - start) / calls;
}

}  // namespace

int main()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string root = std::string(temp) + "nuv-class-path-bench\\";
    CreateDirectoryA(root.c_str(), nullptr);
    if (GetFileAttributesA((root + "libs").c_str()) == INVALID_FILE_ATTRIBUTES) {
        double start = now();
        makeLibsTree(root + "libs\\");
        std::printf("made %d archives in %d folders in %.1f s\n", folderCount * archivesPerFolder, folderCount,
                    now() - start);
    }
    // Both folders are set before the first LaunchConfig is made.
    appFolder = root.c_str();
    startFolder = root.c_str();
    // A null value removes the variable from this process, so a class path inherited from the
    // shell cannot get into the measured list.
    SetEnvironmentVariableA("CLASSPATH", nullptr);
    SetEnvironmentVariableA("CLASS_PATH", nullptr);

    LaunchConfig libsConfig("libs libs", "");
    // The list begins with the application's own path, which is no archive of the tree: 10 001
    // entries give 10 000 archives.
    int archives = countEntries(libsConfig.buildClassPath()) - 1;
    // Ten timed calls suffice here, since each one walks the whole tree.
    double perBuild = secondsPerCall(10, [&] { libsConfig.buildClassPath(); });
    std::printf("buildClassPath: %d archives, %.1f ms per call, %.2f us per archive\n", archives, perBuild * 1e3,
                perBuild * 1e6 / archives);

    // c, s, i, j and a miss (no such file, no registry records); e finds the library
    // in a sub-folder of JRE_HOME\bin\ after probing JRE_HOME itself.
    std::string home = root + "jre\\";
    CreateDirectoryA(home.c_str(), nullptr);
    CreateDirectoryA((home + "bin").c_str(), nullptr);
    CreateDirectoryA((home + "bin\\server").c_str(), nullptr);
    makeFile(home + "bin\\server\\jvm.dll");
    SetEnvironmentVariableA("JRE_HOME", (root + "jre").c_str());
    // Removed so that a hit through the environment can come from the JRE_HOME set above alone.
    SetEnvironmentVariableA("JAVA_HOME", nullptr);

    struct Search { const char* what; const char* config; };
    // Each text is a small configuration, one key and value per line. The missing DLL name in the
    // first and last keeps the search from ending at a configured library.
    const Search searches[] = {
        {"c miss", "jre_order c\r\njvmdll missing\\jvm.dll"},
        {"s miss", "jre_order s"},
        {"i miss", "jre_order i"},
        {"j miss", "jre_order j"},
        {"a miss", "jre_order a"},
        {"e hit", "jre_order e"},
        {"default order, found by e", "jvmdll missing\\jvm.dll"},
    };
    for (const Search& search : searches) {
        LaunchConfig config(search.config, "");
        // The outcome is taken once outside the timing and printed beside the cost, so a row that
        // says "none" where a hit is expected stands out.
        bool found = !config.findRuntimeLibrary().empty();
        double perCall = secondsPerCall(2000, [&] { config.findRuntimeLibrary(); });
        std::printf("findRuntimeLibrary (%s): %s, %.1f us per call\n", search.what, found ? "found" : "none",
                    perCall * 1e6);
    }
    return 0;
}
