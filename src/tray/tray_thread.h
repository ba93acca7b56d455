#pragma once
#include "win32/heap_object.h"

#include <windows.h>

const UINT trayNotifyMessage = WM_USER + 100;
// Has the tray thread run the task that postTrayTask left for it.
const UINT trayTaskMessage = WM_USER + 101;
// Has the tray thread add the icons again for a shell that has restarted.
const UINT trayShellRestartMessage = WM_USER + 102;
// Has the tray thread show the menus handed to it.
const UINT trayPopupMessage = WM_USER + 103;
const unsigned menuCommandBase = 50000;
const unsigned menuCommandLast = 51000;

using MenuCommandHandler = void (*)(unsigned commandId);
using MouseMessageHandler = void (*)(unsigned iconId, int mouseMessage);
using TrayEventHandler = void (*)();
using TrayTask = void (*)();

struct TrayWindow : HeapObject {
    HWND handle = nullptr;
};

// What the tray thread calls for its messages.
struct TrayHandlers {
    MouseMessageHandler mouse;
    MenuCommandHandler menuCommand;
    // Called once the shell has announced that it started anew ("TaskbarCreated").
    TrayEventHandler shellRestart;
    // Called for each trayPopupMessage.
    TrayEventHandler popup;
};

// Owns the hidden "DEVEZAZODE" window and its message loop; freed by its own thread.
class TrayThread final : public HeapObject {
public:
    const TrayHandlers* handlers = nullptr;
    // Kept for the life of the process: the thread that starts this one may stop waiting on it.
    HANDLE readyEvent = nullptr;
    TrayWindow* window = nullptr;

    // Creates the window on the new thread and signals readyEvent either way; 1 on success.
    virtual int run();
};

// Lets the first trayWindow call start the tray thread with `handlers` (kept, not copied);
// none starts before this. Called once.
void armTrayThread(const TrayHandlers* handlers);
// No tray thread starts from now on; one that runs goes on.
void refuseTrayThreadStart();
// The hidden window, or null when there is no tray thread or it has ended. The first call
// starts the thread (once, whichever threads call at the same time) and waits up to 30 s for
// its window, then for a hand-over of the callbacks made before; calls made meanwhile wait
// with it.
HWND trayWindow();
// Has the tray thread run `task` from its message loop (one task at a time); false when there
// is no window to post to.
bool postTrayTask(TrayTask task);
// Signalled once the tray thread has ended; null when it has not started. Read with
// trayStateLock held.
HANDLE trayThreadHandle();
