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

// Owns the hidden "DEVEZAZODE" window and its message loop; freed by its own thread.
class TrayThread final : public HeapObject {
public:
    MenuCommandHandler menuCommandHandler = nullptr;
    MouseMessageHandler mouseMessageHandler = nullptr;
    // Called once the shell has announced that it started anew ("TaskbarCreated").
    TrayEventHandler shellRestartHandler = nullptr;
    // Called for each trayPopupMessage.
    TrayEventHandler popupHandler = nullptr;
    HANDLE readyEvent = nullptr;
    TrayWindow* window = nullptr;

    // Creates the window on the new thread and signals readyEvent either way; 1 on success.
    virtual int run();
};

// Starts the thread; its window is waited for (up to 30 s) by the first trayWindow call.
TrayThread* createTrayThread(MouseMessageHandler mouseHandler, MenuCommandHandler menuHandler,
                             TrayEventHandler shellRestartHandler, TrayEventHandler popupHandler);
// Publishes the thread for the natives, unless it has already ended.
void publishTrayThread(TrayThread* thread);
// The hidden window, or null when there is no tray thread or it has ended; the first call
// waits for the window to be made.
HWND trayWindow();
// Has the tray thread run `task` from its message loop (one task at a time); false when there
// is no window to post to.
bool postTrayTask(TrayTask task);
// Signalled once the tray thread has ended; null when it never started.
HANDLE trayThreadHandle();
