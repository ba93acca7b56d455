#include "tray/tray_thread.h"

#include "trace/trace.h"
#include "tray/tray_callbacks.h"
#include "tray/tray_lock.h"
#include "win32/window_class.h"

#include <process.h>

namespace {

const char trayClassName[] = "DEVEZAZODE";
const DWORD readyWaitMilliseconds = 30000;

TrayThread* trayDispatchTarget = nullptr;
// Held by the thread that starts the tray thread until its window is there, so that callers
// at the same time start one thread and all wait for its window.
ProcessLock trayStartLock;
// Guarded by trayStartLock: null until armed, and again once started or refused.
const TrayHandlers* armedHandlers = nullptr;
// Guarded by trayStateLock: the natives read the window through it from any thread.
TrayThread* trayThread = nullptr;
bool trayThreadEnded = false;
// Guarded by trayStateLock; kept open for the life of the process: a hand-over may wait on it
// at any time.
HANDLE trayThreadEnd = nullptr;
// Guarded by trayStateLock. The message only says that there is a task: any process may post
// any message to the window.
TrayTask pendingTask = nullptr;
// Tray thread only. The shell's message "TaskbarCreated" (0 when it could not be registered),
// and whether it came since the icons were last added again.
UINT taskbarCreatedMessage = 0;
bool shellRestarted = false;

void runPendingTask()
{
    TrayTask task;
    {
        ProcessLock::Held held(trayStateLock);
        task = pendingTask;
        pendingTask = nullptr;
    }
    if (task) task();
}

LRESULT CALLBACK trayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        trayDispatchTarget = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_COMMAND:
        if (trayDispatchTarget && wParam >= menuCommandBase && wParam <= menuCommandLast &&
            trayDispatchTarget->handlers->menuCommand)
            trayDispatchTarget->handlers->menuCommand(static_cast<unsigned>(wParam));
        return 0;
    case trayNotifyMessage:
        if (trayDispatchTarget && trayDispatchTarget->handlers->mouse)
            trayDispatchTarget->handlers->mouse(static_cast<unsigned>(wParam), static_cast<int>(lParam));
        return 0;
    case trayTaskMessage:
        if (trayDispatchTarget) runPendingTask();
        return 0;
    case trayShellRestartMessage:
        if (trayDispatchTarget && shellRestarted && trayDispatchTarget->handlers->shellRestart) {
            shellRestarted = false;
            trayDispatchTarget->handlers->shellRestart();
        }
        return 0;
    case trayPopupMessage:
        if (trayDispatchTarget && trayDispatchTarget->handlers->popup) trayDispatchTarget->handlers->popup();
        return 0;
    default:
        // The shell may send its announcement while this thread is inside a shell call of its
        // own (a callback's Show), so the icons are added again from the message loop; several
        // announcements before then add them once.
        if (taskbarCreatedMessage && message == taskbarCreatedMessage) {
            if (!shellRestarted) shellRestarted = PostMessageA(window, trayShellRestartMessage, 0, 0) != 0;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

unsigned __stdcall trayThreadProcedure(void* argument)
{
    auto* self = static_cast<TrayThread*>(argument);
    if (self->run() == 1) {
        MSG message;
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    {
        ProcessLock::Held held(trayStateLock);
        trayThreadEnded = true;
        if (trayThread == self) trayThread = nullptr;
    }
    delete self->window;
    delete self;
    return 0;
}

bool createWindow(TrayWindow& window)
{
    taskbarCreatedMessage = RegisterWindowMessageA("TaskbarCreated");
    HINSTANCE module = GetModuleHandleA(nullptr);
    if (!registerWindowClass(module, trayClassName, trayWindowProc)) return false;
    window.handle = CreateWindowExA(0, trayClassName, trayClassName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, 100, 0,
                                    nullptr, nullptr, module, nullptr);
    if (!window.handle) return false;
    ShowWindow(window.handle, SW_HIDE);
    UpdateWindow(window.handle);
    return true;
}

}  // namespace

int TrayThread::run()
{
    if (traceOn) traceNameThread("tray");
    window = new TrayWindow;
    bool created = window && createWindow(*window);
    TRACE("tray  window %s", created ? "ready" : "not created");
    SetEvent(readyEvent);
    return created ? 1 : 0;
}

namespace {

// Starts the thread and waits until its window is there or its creation failed; false when no
// thread started.
bool startTrayThread(const TrayHandlers* handlers)
{
    auto* thread = new TrayThread;
    if (!thread) return false;
    thread->handlers = handlers;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, FALSE};
    HANDLE readyEvent = thread->readyEvent = CreateEventA(&attributes, TRUE, FALSE, nullptr);
    trayDispatchTarget = thread;
    uintptr_t handle = _beginthreadex(nullptr, 0, trayThreadProcedure, thread, 0, nullptr);
    if (!handle) {
        trayDispatchTarget = nullptr;
        CloseHandle(readyEvent);
        delete thread;
        return false;
    }
    {
        ProcessLock::Held held(trayStateLock);
        trayThreadEnd = reinterpret_cast<HANDLE>(handle);
        if (!trayThreadEnded) trayThread = thread;
    }
    WaitForSingleObject(readyEvent, readyWaitMilliseconds);
    return true;
}

}  // namespace

void armTrayThread(const TrayHandlers* handlers)
{
    ProcessLock::Held start(trayStartLock);
    armedHandlers = handlers;
}

void refuseTrayThreadStart() { armTrayThread(nullptr); }

HWND trayWindow()
{
    bool started;
    {
        // Under Wine the first window of a process costs tens of milliseconds, so a program
        // that never uses the tray does not make one.
        ProcessLock::Held start(trayStartLock);
        started = armedHandlers && startTrayThread(armedHandlers);
        armedHandlers = nullptr;
    }
    if (started) awaitTrayHandOver();
    ProcessLock::Held held(trayStateLock);
    return trayThread && trayThread->window ? trayThread->window->handle : nullptr;
}

bool postTrayTask(TrayTask task)
{
    HWND window = trayWindow();
    if (!window) return false;
    {
        ProcessLock::Held held(trayStateLock);
        pendingTask = task;
    }
    return PostMessageA(window, trayTaskMessage, 0, 0) != 0;
}

HANDLE trayThreadHandle() { return trayThreadEnd; }
