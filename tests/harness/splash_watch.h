#pragma once
#include <windows.h>

#include <string>

// The splash window ("VODEVUDEZ") of a child process as a test sees it over time.
struct SplashSighting {
    DWORD firstSeen = 0;  // GetTickCount() of the first poll that found it visible; 0: never
    DWORD goneAt = 0;     // of the first poll that no longer found it; 0: not gone
    HWND window = nullptr;
    RECT rect{};
    LONG style = 0;
    LONG exStyle = 0;
    std::wstring title;
    bool seen() const { return firstSeen != 0; }
    bool gone() const { return goneAt != 0; }
    bool showing() const { return seen() && !gone(); }
};

// In this process: waits up to 10 s for its splash to close; false when it is still there.
bool waitUntilActiveSplashClosed();

class SplashWatcher {
public:
    // Looks for the splash of `processId`; call it from ProcessOptions::onPoll.
    void poll(DWORD processId);
    const SplashSighting& sighting() const { return sighting_; }

private:
    SplashSighting sighting_;
};

// A screenshot of the whole X display, taken by ImageMagick's import (a Unix
// program, which Wine starts like any other) into `folder`.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb;  // rows top down, 3 bytes a pixel
    bool valid() const { return width > 0 && height > 0; }
    // Black outside the picture.
    COLORREF pixel(int x, int y) const;
};
Screenshot takeScreenshot(const std::string& folder);
