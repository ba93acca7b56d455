#include "splash/splash_window.h"

#include "splash/splash_thread.h"
#include "trace/trace.h"
#include "win32/window_class.h"

namespace {

const char splashClassName[] = "VODEVUDEZ";

// Null until WM_NCCREATE has stored the owner, so callers test the result.
SplashThread* ownerOf(HWND window) { return reinterpret_cast<SplashThread*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

void paint(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    PAINTSTRUCT paintInfo;
    HDC target = BeginPaint(window, &paintInfo);
    SplashThread* owner = ownerOf(window);
    HDC memory = CreateCompatibleDC(target);
    if (memory && owner) {
        HGDIOBJ previous = SelectObject(memory, owner->bitmap());
        BitBlt(target, 0, 0, client.right - client.left, client.bottom - client.top, memory, 0, 0, SRCCOPY);
        // The bitmap is deselected before the DC goes, as the owner deletes it later and a
        // selected bitmap cannot be deleted.
        SelectObject(memory, previous);
    }
    if (memory) DeleteDC(memory);
    EndPaint(window, &paintInfo);
}

LRESULT CALLBACK splashWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCCREATE: {
        auto* creation = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_PAINT:
        paint(window);
        return 0;
    case WM_TIMER:
    case WM_KEYDOWN:
        TRACE("splash  %s: closing", message == WM_TIMER ? "timer ran out" : "key pressed");
        PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    // System keys (Alt+F4 among them) and clicks do nothing; the window cannot be dragged.
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return 0;
    case splashDelayMessage:
        if (SplashThread* owner = ownerOf(window)) owner->applyRequestedDelay(window);
        return 0;
    case WM_DESTROY:
        TRACE("splash  window closed");
        if (SplashThread* owner = ownerOf(window)) owner->windowDestroyed();
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

bool registerClassOnce(HINSTANCE instance)
{
    // A later splash finds the class already registered; registering it twice would fail.
    WNDCLASSA existing;
    return GetClassInfoA(instance, splashClassName, &existing) ||
           registerWindowClass(instance, splashClassName, splashWindowProc);
}

}  // namespace

int SplashWindow::create(SplashThread* owner, HBITMAP bitmap, const char* title)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!registerClassOnce(instance)) return 0;
    BITMAP size = {};
    GetObjectA(bitmap, sizeof size, &size);
    // Truncating division: a bitmap larger than the screen starts left of or above it.
    int x = (GetSystemMetrics(SM_CXSCREEN) - size.bmWidth) / 2;
    // On a 1080-pixel-high screen a 300-pixel bitmap gets y = 390, one of 1200 gets -60.
    int y = (GetSystemMetrics(SM_CYSCREEN) - size.bmHeight) / 2;
    // Without border or caption the client area equals the window, so the bitmap fits exactly.
    handle = CreateWindowExA(0, splashClassName, title, WS_POPUP | WS_VISIBLE, x, y, size.bmWidth, size.bmHeight,
                             nullptr, nullptr, instance, owner);
    if (!handle) return 0;
    ShowWindow(handle, SW_SHOW);
    UpdateWindow(handle);
    return 1;
}
