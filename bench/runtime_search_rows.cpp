// The runtime search through each source on its own and in the default order. It has no bare
// counterpart, so its rows give the cost per call alone.
#include "bench_rows.h"

#include "config/app_paths.h"
#include "config/launch_config.h"

#include <cstdio>

namespace {

void makeFile(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

}  // namespace

void runtimeSearchRows(const BenchSetup& setup)
{
    std::string root = setup.work + "runtime-search\\";
    CreateDirectoryA(root.c_str(), nullptr);
    appFolder = root.c_str();
    startFolder = root.c_str();
    // c, s, i, j and a miss (no such file, no registry records); e finds the library
    // in a sub-folder of JRE_HOME\bin\ after probing JRE_HOME itself.
    std::string home = root + "jre\\";
    CreateDirectoryA(home.c_str(), nullptr);
    CreateDirectoryA((home + "bin").c_str(), nullptr);
    CreateDirectoryA((home + "bin\\server").c_str(), nullptr);
    makeFile(home + "bin\\server\\jvm.dll");
    SetEnvironmentVariableA("JRE_HOME", (root + "jre").c_str());
    SetEnvironmentVariableA("JAVA_HOME", nullptr);

    struct Search { const char* what; const char* config; };
    const Search searches[] = {
        {"c miss", "jre_order c\r\njvmdll missing\\jvm.dll"},
        {"s miss", "jre_order s"},
        {"i miss", "jre_order i"},
        {"j miss", "jre_order j"},
        {"a miss", "jre_order a"},
        {"e hit", "jre_order e"},
        {"default order, found by e", "jvmdll missing\\jvm.dll"},
    };
    const int calls = 2000;
    for (const Search& search : searches) {
        LaunchConfig config(search.config, "");
        bool found = !config.findRuntimeLibrary().empty();
        long long start = counterNow();
        for (int i = 0; i < calls; ++i) config.findRuntimeLibrary();
        char note[64];
        std::snprintf(note, sizeof note, "%s, %.1f us per call", found ? "found" : "none",
                      counterMilliseconds(counterNow() - start) * 1e3 / calls);
        Row row(std::string("findRuntimeLibrary (") + search.what + ")");
        row.figures = false;
        row.note = note;
        printRow(row);
    }
    SetEnvironmentVariableA("JRE_HOME", nullptr);
}
