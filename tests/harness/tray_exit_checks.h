#pragma once
// What every end of a tray application must leave behind, for the tests that end one many times.
#include "shell_tray_observer.h"

#include <windows.h>

#include <string>
#include <vector>

// The tray window named by the first icon the shell was given, or null.
HWND firstTrayWindow(const std::vector<ShellNotification>& calls);
// Empty when every icon that `window` added was deleted again by the end; else which were not.
std::string iconsLeftShown(const std::vector<ShellNotification>& calls, HWND window);
// Waits until the shell has been given at least `count` icons, up to `milliseconds`.
bool waitForAddedIcons(const ShellTrayObserver& observer, size_t count, DWORD milliseconds);
