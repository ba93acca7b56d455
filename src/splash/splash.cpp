#include "splash/splash.h"

// The splash window itself is not built yet: the bitmap is released and every
// request finds no splash.

void startSplash(HBITMAP bitmap, const char*) { DeleteObject(bitmap); }

void closeActiveSplashAfter(int) {}

bool activeSplashCloseArranged() { return false; }

HWND activeSplashWindow() { return nullptr; }
