#pragma once
#include "win32/heap_object.h"

#include <windows.h>

class SplashWindow;

// One splash screen: created by the starting thread, then owned and finally
// released by its own thread. Every field other threads read is guarded by
// the splash lock (splash_thread.cpp).
class SplashThread : public HeapObject {
public:
    SplashThread(HBITMAP bitmap, const char* title, HANDLE startupEvent)
        : startupEvent_(startupEvent), bitmap_(bitmap), title_(title)
    {
    }
    ~SplashThread();
    SplashThread(const SplashThread&) = delete;
    SplashThread& operator=(const SplashThread&) = delete;

    // First step on the splash thread: makes this the active splash, creates
    // the window, signals the start-up event. False when there is no window.
    bool onThreadStart();
    // The rest of the thread's life: the message loop, then the tear-down.
    void runAndRelease();

    HBITMAP bitmap() const { return bitmap_; }

    // Called with the splash lock held.
    void closeAfter(int milliseconds);
    void closeNow();
    HWND windowHandle() const;
    bool closeArranged() const { return closeArranged_; }

    // On the splash thread, from the window procedure.
    void applyRequestedDelay(HWND window);
    void windowDestroyed();

private:
    HANDLE startupEvent_;  // this thread's own handle of the event
    SplashWindow* window_ = nullptr;
    HBITMAP bitmap_;
    const char* title_;
    bool closeArranged_ = false;
    // closeAfter hands the timer change to the splash thread, whose window
    // the timer belongs to; requests made before it ran are coalesced.
    int requestedDelay_ = 0;
    bool delayRequestPosted_ = false;
    bool closePosted_ = false;
};

// Private window message: apply the requested close delay to timer 1.
const UINT splashDelayMessage = WM_APP + 1;
const UINT_PTR splashCloseTimer = 1;
