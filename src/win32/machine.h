#pragma once
#include <windows.h>

// The launcher's own machine, the one a jvm.dll must be built for to load into its process.
// The other facts of pointer size follow from the Windows headers.
#ifdef _WIN64
const WORD launcherMachine = IMAGE_FILE_MACHINE_AMD64;
#else
const WORD launcherMachine = IMAGE_FILE_MACHINE_I386;
#endif
const bool launcherIs64Bit = launcherMachine == IMAGE_FILE_MACHINE_AMD64;
// As the trace and the README name it.
inline const char* launcherArchitecture() { return launcherIs64Bit ? "x64" : "x86"; }
