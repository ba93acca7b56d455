#pragma once

// The machine this launcher is built for, as the trace names it.
inline const char* launcherArchitecture() { return sizeof(void*) == 4 ? "x86" : "x64"; }
