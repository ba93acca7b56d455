#pragma once
#include <windows.h>

// Switches to the configured forcecwd folder, relative to the launcher's folder.
void applyForcedWorkingDirectory();
// Joins `path` to `base` (drive paths kept, rooted paths on the base's drive)
// and normalises it into `out`; returns what GetFullPathNameA returns.
DWORD resolveAgainstBase(const char* base, const char* path, char* out, DWORD size);
