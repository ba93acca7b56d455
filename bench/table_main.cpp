// Runs every benchmark of the launcher against its floor and prints one table:
//   nuv_bench_table JARS_FOLDER [RUNS [GROUP...]]
// Runs per side: 51 unless given, at least 30. GROUPs (standin, realvm, splash, scan, lookup,
// search, size) pick some of the table; all of them unless given.
// NUV_REAL_JVM names a real 32-bit jvm.dll for the rows on a real VM. Built for x86-64, it
// measures nuv64.exe against a bare x86-64 host, start-up rows only, with NUV_REAL_JVM64.
#include "bench_rows.h"

#include "win32/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: nuv_bench_table JARS_FOLDER [RUNS]\n");
        return 1;
    }
    BenchSetup setup;
    setup.runs = 51;
    setup.bin = ownFolder();
    setup.jars = fullPath(argv[1]);
    if (setup.jars.back() != '\\') setup.jars += '\\';
    if (argc > 2) setup.runs = std::atoi(argv[2]);
    if (setup.runs < 30) setup.runs = 30;
    setup.launcher = launcherIs64Bit ? "nuv64.exe" : "nuv.exe";
    const char* real = std::getenv(launcherIs64Bit ? "NUV_REAL_JVM64" : "NUV_REAL_JVM");
    if (real) setup.realJvm = fullPath(real);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    setup.work = std::string(temp) + "nuv-bench\\";
    CreateDirectoryA(setup.work.c_str(), nullptr);

    const struct { const char* name; void (*rows)(const BenchSetup&); bool on64Bit; } groups[] = {
        {"standin", standInStartupRows, true}, {"realvm", realVmStartupRows, true}, {"splash", splashRows, false},
        {"scan", scanRows, false},             {"lookup", lookupRows, false},        {"search", runtimeSearchRows, false},
        {"size", sizeRows, false},
    };
    auto picked = [&](const char* name) {
        if (argc <= 3) return true;
        for (int i = 3; i < argc; ++i)
            if (std::strcmp(argv[i], name) == 0) return true;
        return false;
    };
    printTableHead(setup.runs);
    for (const auto& group : groups)
        if ((group.on64Bit || !launcherIs64Bit) && picked(group.name)) group.rows(setup);
    return 0;
}
