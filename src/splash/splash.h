#pragma once
#include <windows.h>

// The splash screen as the rest of the launcher sees it. The window lives on a
// thread of its own and may close at any moment (timer, key press, Java), so
// callers go through these functions, which hold the splash lock while they
// use the splash, rather than holding on to the splash object.

// Shows `bitmap` (owned from here on) centred until it is closed; returns once
// the window is up, its creation failed, or 30 s have passed.
void startSplash(HBITMAP bitmap, const char* title);
// Closes the splash after `milliseconds`; a negative value cancels a pending
// close. Either way the close counts as arranged. Nothing happens without a
// splash window.
void closeActiveSplashAfter(int milliseconds);
// The launcher's own hand-over: closeActiveSplashAfter unless a close was
// arranged already, decided and done in one step so that an arrangement made
// meanwhile on another thread is never overridden.
void closeActiveSplashAfterUnlessArranged(int milliseconds);
// Asks the splash window to close at once; returns without waiting.
void closeActiveSplashNow();
// The splash window, or null. It may be gone by the time the caller uses it.
HWND activeSplashWindow();
