#include "splash/splash.h"
#include "splash/splash_thread.h"
#include "splash/splash_window.h"
#include "trace/trace.h"
#include "win32/handles.h"

#include <imm.h>
#include <process.h>

namespace {

const DWORD startupWaitMilliseconds = 30000;

// Guards activeSplash and every SplashThread field another thread reads. The
// splash thread takes it to clear activeSplash and the window handle before
// anything is freed, so whoever holds it and sees a splash may use it safely.
// Held only for short, non-blocking steps (messages are posted, never sent).
ProcessLock splashLock;
SplashThread* activeSplash = nullptr;

unsigned __stdcall splashThreadMain(void* parameter)
{
    auto* splash = static_cast<SplashThread*>(parameter);
    splash->runAndRelease();
    return 0;
}

}  // namespace

SplashThread::~SplashThread()
{
    DeleteObject(bitmap_);
    CloseHandle(startupEvent_);
}

bool SplashThread::onThreadStart()
{
    if (traceOn) traceNameThread("splash");
    {
        ProcessLock::Held held(splashLock);
        activeSplash = this;
    }
    // The splash takes no text: without an input context, showing it does not start the
    // input-method machinery first (COM on Wine, some 15 ms before the first paint).
    ImmDisableIME(GetCurrentThreadId());
    auto* created = new SplashWindow;
    bool shown = created && created->create(this, bitmap_, title_) != 0;
    {
        ProcessLock::Held held(splashLock);
        window_ = created;
    }
    TRACE("splash  window %s", shown ? "shown" : "not created");
    SetEvent(startupEvent_);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    return shown;
}

void SplashThread::runAndRelease()
{
    if (onThreadStart()) {
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    SplashWindow* window;
    {
        ProcessLock::Held held(splashLock);
        // A later splash may be active already; it is not ours to clear.
        if (activeSplash == this) activeSplash = nullptr;
        window = window_;
        window_ = nullptr;
    }
    delete window;
    delete this;
}

void SplashThread::closeAfter(int milliseconds)
{
    HWND window = windowHandle();
    if (!window) return;
    if (milliseconds >= 0) TRACE("splash  close in %d ms arranged", milliseconds);
    else TRACE("splash  pending close cancelled");
    closeArranged_ = true;
    requestedDelay_ = milliseconds;
    if (!delayRequestPosted_) delayRequestPosted_ = PostMessageA(window, splashDelayMessage, 0, 0) != 0;
}

void SplashThread::closeNow()
{
    HWND window = windowHandle();
    if (window) TRACE("splash  close now asked");
    if (window && !closePosted_) closePosted_ = PostMessageA(window, WM_CLOSE, 0, 0) != 0;
}

HWND SplashThread::windowHandle() const { return window_ ? window_->handle : nullptr; }

void SplashThread::applyRequestedDelay(HWND window)
{
    int milliseconds;
    {
        ProcessLock::Held held(splashLock);
        milliseconds = requestedDelay_;
        delayRequestPosted_ = false;
    }
    KillTimer(window, splashCloseTimer);
    if (milliseconds >= 0) SetTimer(window, splashCloseTimer, static_cast<UINT>(milliseconds), nullptr);
}

void SplashThread::windowDestroyed()
{
    ProcessLock::Held held(splashLock);
    if (window_) window_->handle = nullptr;
}

void startSplash(HBITMAP bitmap, const char* title)
{
    // The starting thread waits on a handle of its own: a splash that fails
    // at once releases itself and its handle while this thread still waits.
    EventHandle started;
    HANDLE splashCopy = started.duplicate();
    if (!splashCopy) {
        DeleteObject(bitmap);
        return;
    }
    auto* splash = new SplashThread(bitmap, title, splashCopy);
    if (!splash) {
        CloseHandle(splashCopy);
        DeleteObject(bitmap);
        return;
    }
    uintptr_t thread = _beginthreadex(nullptr, 0, splashThreadMain, splash, 0, nullptr);
    if (!thread) {
        delete splash;
        return;
    }
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    WaitForSingleObject(started.get(), startupWaitMilliseconds);
}

void closeActiveSplashAfter(int milliseconds)
{
    ProcessLock::Held held(splashLock);
    if (activeSplash) activeSplash->closeAfter(milliseconds);
}

void closeActiveSplashAfterUnlessArranged(int milliseconds)
{
    ProcessLock::Held held(splashLock);
    if (activeSplash && !activeSplash->closeArranged()) {
        TRACE("splash  main is over: the launcher closes it");
        activeSplash->closeAfter(milliseconds);
    }
}

void closeActiveSplashNow()
{
    ProcessLock::Held held(splashLock);
    if (activeSplash) activeSplash->closeNow();
}

HWND activeSplashWindow()
{
    ProcessLock::Held held(splashLock);
    return activeSplash ? activeSplash->windowHandle() : nullptr;
}
