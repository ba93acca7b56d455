// Runs every benchmark of the launcher against its floor and prints one table:
//   nuv_bench_table JARS_FOLDER [RUNS]      (runs per side: 51 unless given, at least 30)
// NUV_REAL_JVM names a real 32-bit jvm.dll for the rows on a real VM.
#include "bench_rows.h"

#include <cstdio>
#include <cstdlib>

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
    if (const char* real = std::getenv("NUV_REAL_JVM")) setup.realJvm = fullPath(real);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    setup.work = std::string(temp) + "nuv-bench\\";
    CreateDirectoryA(setup.work.c_str(), nullptr);

    printTableHead(setup.runs);
    startupRows(setup);
    splashRows(setup);
    scanRows(setup);
    lookupRows(setup);
    runtimeSearchRows(setup);
    sizeRows(setup);
    return 0;
}
