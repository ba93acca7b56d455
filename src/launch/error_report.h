#pragma once
#include "launch/launch_error.h"
#include "text/text_buffer.h"

#include <windows.h>

// Fetches string `id` from block (id >> 4) + 1 of `module` (null: the launcher).
// Returns false, with empty text, when the block does not exist.
bool loadResourceString(int id, TextBuffer& out, HMODULE module = nullptr);
// printf-style formatting into `out`, whose capacity is raised to 1024 first.
void formatText(TextBuffer& out, const char* format, ...);
// The warning box of a launch failure; the numbers are used for VersionTooLow only.
void showLaunchError(LaunchError code, int vmMajor = 0, int vmMinor = 0,
                     int requiredMajor = 0, int requiredMinor = 0);
