#pragma once
#include <windows.h>

// The splash screen as the launch routine sees it. The window lives on a
// thread of its own and may close at any moment, so callers go through these
// functions rather than holding on to the splash object.

// Shows `bitmap` (owned from here on) centred until it is closed.
void startSplash(HBITMAP bitmap, const char* title);
// Arranges the close after `milliseconds`; nothing happens without a splash window.
void closeActiveSplashAfter(int milliseconds);
// True once a close was arranged, by the launcher or by the application.
bool activeSplashCloseArranged();
// The splash window, or null.
HWND activeSplashWindow();
