#pragma once
// For the profile rows only: the floors with one more of the launcher's costs each, so the
// table tells those costs from the cost of the launcher's own work.
#include <windows.h>
#include <imm.h>

// Referenced, never called, so that they load with the program.
#ifdef PROFILE_LAUNCHER_IMPORTS
// The system DLLs that nuv.exe imports...
void* volatile launcherImports[] = {reinterpret_cast<void*>(RegOpenKeyExA)};
#endif
#ifdef PROFILE_WINDOW_IMPORTS
// ... and those it loads for a splash, a tray or a box.
void* volatile windowImports[] = {reinterpret_cast<void*>(LoadBitmapA), reinterpret_cast<void*>(DeleteObject),
                                  reinterpret_cast<void*>(ImmDisableIME)};
#endif

#ifdef PROFILE_HIDDEN_WINDOW
// A hidden window on a thread of its own, started and waited for as the launcher's tray is.
inline DWORD WINAPI hiddenWindowThread(void* ready)
{
    WNDCLASSA type = {};
    type.lpfnWndProc = DefWindowProcA;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = "PROFILEHIDDEN";
    RegisterClassA(&type);
    CreateWindowExA(0, type.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, type.hInstance, nullptr);
    SetEvent(static_cast<HANDLE>(ready));
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}

// Waits until the window exists, as the launcher's main thread waited for its tray.
inline void startHiddenWindow()
{
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CreateThread(nullptr, 0, hiddenWindowThread, ready, 0, nullptr);
    WaitForSingleObject(ready, 30000);
}
#else
inline void startHiddenWindow() {}
#endif
