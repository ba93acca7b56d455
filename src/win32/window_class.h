#pragma once
#include <windows.h>

// Registers the launcher's kind of window class: arrow cursor, window-coloured
// background. False when the system refuses, as for a name already taken.
bool registerWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure);
