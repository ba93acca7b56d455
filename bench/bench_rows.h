#pragma once
#include "bench_support.h"

// Where the benchmarks find their programs and inputs.
struct BenchSetup {
    int runs = 51;
    std::string bin;      // the launcher, bare_host.exe, bare_splash.exe, stubjvm\jvm.dll
    std::string launcher; // nuv.exe, or nuv64.exe in the x86-64 build
    std::string work;     // scratch folder for packaged applications and trees
    std::string jars;     // app.jar, app-1mb.jar, app-200mb.jar (class bench.Main)
    std::string realJvm;  // a real jvm.dll, or empty
};

void standInStartupRows(const BenchSetup& setup);
void realVmStartupRows(const BenchSetup& setup);
void splashRows(const BenchSetup& setup);
void scanRows(const BenchSetup& setup);
void lookupRows(const BenchSetup& setup);
void runtimeSearchRows(const BenchSetup& setup);
void sizeRows(const BenchSetup& setup);
