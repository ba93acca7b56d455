#pragma once
#include "launch/launch_error.h"
#include "text/text_buffer.h"

#include <windows.h>

// Fetches string `id` from block (id >> 4) + 1 of `module` (null: the launcher).
// Returns false, with empty text, when the block does not exist.
bool loadResourceString(int id, TextBuffer& out, HMODULE module = nullptr);
// printf-style formatting into `out`, whose capacity is raised to 1024 first;
// a longer result grows the buffer rather than being cut.
void formatText(TextBuffer& out, const char* format, ...);
// The message of a launch failure from the string table of `module`: only
// VersionTooLow (running major, minor, required major, minor),
// RuntimeNot32Bit and RuntimeNot64Bit (the library passed over) and
// MainClassNotLoadable (the exception's text) are formatted; `detail` is the text
// of the last three.
TextBuffer launchErrorText(LaunchError code, int vmMajor, int vmMinor, int requiredMajor,
                           int requiredMinor, HMODULE module = nullptr, const char* detail = "");
// MessageBoxA, shown again without owner when it cannot be shown with `owner`
// (a window that has closed meanwhile).
void showMessageBox(HWND owner, const char* text, const char* caption, UINT style);
// The warning box of a launch failure, owned by the splash window if one
// shows; the numbers are used for VersionTooLow only, the detail for
// RuntimeNot32Bit, RuntimeNot64Bit and MainClassNotLoadable only.
void showLaunchError(LaunchError code, int vmMajor = 0, int vmMinor = 0,
                     int requiredMajor = 0, int requiredMinor = 0, const char* detail = "");
