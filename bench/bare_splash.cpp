// The least a program can do to show its bitmap resource 100 centred in a popup window, the
// floor that the launcher's splash is measured against. Runs until it is ended.
#include "profile_extras.h"

#include <windows.h>

namespace {

HBITMAP bitmap;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC target = BeginPaint(window, &paint);
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ previous = SelectObject(source, bitmap);
    RECT area;
    GetClientRect(window, &area);
    BitBlt(target, 0, 0, area.right, area.bottom, source, 0, 0, SRCCOPY);
    SelectObject(source, previous);
    DeleteDC(source);
    EndPaint(window, &paint);
    return 0;
}

// Shows the window and runs its message loop; `ready` is signalled once the window is up.
DWORD WINAPI showSplash(void* ready)
{
#ifdef PROFILE_NO_INPUT_METHOD
    ImmDisableIME(GetCurrentThreadId());
#endif
    HINSTANCE instance = GetModuleHandleA(nullptr);
    bitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(100));
    if (!bitmap) return 1;
    BITMAP size;
    GetObjectA(bitmap, sizeof size, &size);
    WNDCLASSA type = {};
    type.lpfnWndProc = windowProc;
    type.hInstance = instance;
    type.lpszClassName = "BARESPLASH";
    RegisterClassA(&type);
    HWND window = CreateWindowExA(0, type.lpszClassName, "", WS_POPUP | WS_VISIBLE,
                                  (GetSystemMetrics(SM_CXSCREEN) - size.bmWidth) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - size.bmHeight) / 2, size.bmWidth, size.bmHeight,
                                  nullptr, nullptr, instance, nullptr);
    UpdateWindow(window);
    if (ready) {
        SetEvent(static_cast<HANDLE>(ready));
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
    return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
#ifdef PROFILE_SPLASH_THREAD
    // As the launcher does it: the window on a thread of its own, which runs at the lowest
    // priority once the window is up, while the main thread goes on.
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    CreateThread(nullptr, 0, showSplash, ready, 0, nullptr);
    WaitForSingleObject(ready, 30000);
    Sleep(INFINITE);
    return 0;
#else
    return static_cast<int>(showSplash(nullptr));
#endif
}
