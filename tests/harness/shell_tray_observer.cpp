#include "shell_tray_observer.h"

#include <algorithm>
#include <chrono>

namespace {

// The layout Wine's shell32 sends (its platform-independent NOTIFYICONDATA); the icon's
// bitmap bits follow when the call has an icon.
struct WineNotifyData {
    LONG window;
    UINT id;
    UINT flags;
    UINT callbackMessage;
    WCHAR tip[128];
    DWORD state;
    DWORD stateMask;
    WCHAR info[256];
    UINT timeout;
    WCHAR infoTitle[64];
    DWORD infoFlags;
    GUID guid;
    UINT width, height, planes, bpp;
};
// The leading fields take 16 bytes, tip 256, the states 8, info 512, timeout 4, infoTitle 128,
// infoFlags 4, guid 16 and the icon fields 16: 960 without padding.
static_assert(sizeof(WineNotifyData) == 960, "Wine's notification data");

const wchar_t className[] = L"Shell_TrayWnd";
const UINT startFloodMessage = WM_APP;
const UINT stopFloodMessage = WM_APP + 1;
const UINT announceRestartMessage = WM_APP + 2;
const UINT_PTR floodTimer = 1;

std::wstring bounded(const WCHAR* text, size_t capacity)
{
    size_t length = 0;
    while (length < capacity && text[length]) ++length;
    return std::wstring(text, length);
}

}  // namespace

// thread_ is declared last in the class, so the mutex, the condition variable and the flags exist
// before run() can touch them.
ShellTrayObserver::ShellTrayObserver() : thread_([this] { run(); })
{
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return ready_; });
}

ShellTrayObserver::~ShellTrayObserver()
{
    // Only the creating thread can destroy a window, so WM_CLOSE is posted to it; WM_DESTROY then
    // posts the quit message that ends the loop and lets join() return.
    if (window_) PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
}

void ShellTrayObserver::run()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A null window is published too, otherwise the constructor would wait forever.
        window_ = window;
        ready_ = true;
    }
    changed_.notify_all();
    if (!window) return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
}

LRESULT CALLBACK ShellTrayObserver::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<ShellTrayObserver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_COPYDATA && self) {
        self->record(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return TRUE;
    }
    // A timer belongs to the thread of its window.
    if (message == startFloodMessage) SetTimer(window, floodTimer, static_cast<UINT>(wParam), nullptr);
    if (message == stopFloodMessage) KillTimer(window, floodTimer);
    if (message == WM_TIMER && wParam == floodTimer && self) self->postMouseMoves();
    if (message == announceRestartMessage)
        SendNotifyMessageW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

void ShellTrayObserver::record(const COPYDATASTRUCT& data)
{
    if (data.cbData < sizeof(WineNotifyData)) return;
    const auto& sent = *static_cast<const WineNotifyData*>(data.lpData);
    ShellNotification seen;
    seen.message = static_cast<DWORD>(data.dwData);
    seen.window = reinterpret_cast<HWND>(static_cast<LONG_PTR>(sent.window));
    seen.id = sent.id;
    seen.flags = sent.flags;
    seen.callbackMessage = sent.callbackMessage;
    seen.tip = bounded(sent.tip, 128);
    seen.info = bounded(sent.info, 256);
    seen.infoTitle = bounded(sent.infoTitle, 64);
    seen.infoFlags = sent.infoFlags;
    seen.hasIcon = data.cbData > sizeof(WineNotifyData);
    if (seen.hasIcon) {
        // The mask's bits come first, then the colour bitmap's, each in words.
        seen.iconWidth = sent.width;
        seen.iconHeight = sent.height;
        seen.iconBitsPerPixel = sent.bpp;
        size_t colourBytes = (static_cast<size_t>(sent.planes) * sent.width * sent.height * sent.bpp + 15) / 16 * 2;
        const auto* bits = static_cast<const unsigned char*>(data.lpData) + sizeof(WineNotifyData);
        size_t bitsBytes = data.cbData - sizeof(WineNotifyData);
        if (colourBytes <= bitsBytes) seen.iconColour.assign(bits + bitsBytes - colourBytes, bits + bitsBytes);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(seen);
        auto same = [&](const ShownIcon& icon) { return icon.window == seen.window && icon.id == seen.id; };
        shown_.erase(std::remove_if(shown_.begin(), shown_.end(), same), shown_.end());
        if (seen.message == NIM_ADD) shown_.push_back({seen.window, seen.id, seen.callbackMessage});
    }
    changed_.notify_all();
}

void ShellTrayObserver::postMouseMoves()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const ShownIcon& icon : shown_) {
        PostMessageW(icon.window, icon.callbackMessage, icon.id, WM_MOUSEMOVE);
        ++floodCount_;
    }
}

void ShellTrayObserver::startFlood(UINT milliseconds) { PostMessageW(window_, startFloodMessage, milliseconds, 0); }

void ShellTrayObserver::stopFlood() { PostMessageW(window_, stopFloodMessage, 0, 0); }

void ShellTrayObserver::announceRestart() { PostMessageW(window_, announceRestartMessage, 0, 0); }

size_t ShellTrayObserver::floodCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return floodCount_;
}

bool ShellTrayObserver::receivesNotifications() const
{
    return window_ && FindWindowExW(nullptr, nullptr, className, nullptr) == window_;
}

std::vector<ShellNotification> ShellTrayObserver::notifications() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

std::vector<ShellNotification> ShellTrayObserver::forIcon(HWND window, UINT id) const
{
    std::vector<ShellNotification> selected;
    for (const ShellNotification& seen : notifications())
        if (seen.window == window && seen.id == id) selected.push_back(seen);
    return selected;
}

bool ShellTrayObserver::waitForCount(size_t count, DWORD milliseconds) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Notifications that arrived before the call count too, and clear() restarts the count; false
    // means the time ran out first.
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return seen_.size() >= count; });
}

void ShellTrayObserver::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.clear();
}
