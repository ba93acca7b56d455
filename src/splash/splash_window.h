#pragma once
#include "win32/heap_object.h"

#include <windows.h>

class SplashThread;

// The borderless, centred window that shows the splash bitmap.
class SplashWindow : public HeapObject {
public:
    // Registers the class once, creates and shows the window; 1 on success.
    // The window procedure reaches `owner` for its bitmap and its requests.
    int create(SplashThread* owner, HBITMAP bitmap, const char* title);
    // Null when creation failed and again once the window is being destroyed.
    HWND handle = nullptr;
};
