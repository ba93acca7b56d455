#pragma once
#include <windows.h>

// What this process holds, for tests that look for leaks.

// GetProcessHandleCount where the system counts; Wine's kernel handles are
// multiples of 4 that GetHandleInformation accepts while open.
DWORD openHandles();

// GetGuiResources where the system counts (Windows). Wine reports 0, but
// resolves a GDI handle by its table index alone, so its live entries can be counted.
int liveGdiObjects();
