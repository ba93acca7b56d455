#pragma once
#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What the shell's notification area received from Shell_NotifyIcon.
struct ShellNotification {
    DWORD message = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
    HWND window = nullptr;
    UINT id = 0;
    UINT flags = 0;
    UINT callbackMessage = 0;
    std::wstring tip, info, infoTitle;
    DWORD infoFlags = 0;
    bool hasIcon = false;  // the icon's bitmap came along
    UINT iconWidth = 0, iconHeight = 0, iconBitsPerPixel = 0;
    std::vector<unsigned char> iconColour;  // the colour bitmap's bits, row by row
};

// A window of the shell tray's class "Shell_TrayWnd" in the test process, on a thread of its
// own. Wine's Shell_NotifyIcon sends every call to the first such window as WM_COPYDATA; this
// one is created last, so it is found first, and records the calls instead of showing icons.
class ShellTrayObserver {
public:
    ShellTrayObserver();
    ~ShellTrayObserver();
    ShellTrayObserver(const ShellTrayObserver&) = delete;
    ShellTrayObserver& operator=(const ShellTrayObserver&) = delete;

    // True when Shell_NotifyIcon will reach this window.
    bool receivesNotifications() const;
    std::vector<ShellNotification> notifications() const;
    // The notifications for one icon of `window` (the tray window), in order.
    std::vector<ShellNotification> forIcon(HWND window, UINT id) const;
    // Waits until at least `count` notifications arrived in all.
    bool waitForCount(size_t count, DWORD milliseconds) const;
    void clear();
    // From now on, every `milliseconds` the shell tells every icon shown (added and not yet
    // deleted) that the mouse moves over it, as the shell does while the pointer is there.
    void startFlood(UINT milliseconds);
    void stopFlood();
    // The mouse moves posted so far.
    size_t floodCount() const;
    // Announces to every top-level window that the shell has started anew, as the shell does
    // with its registered message "TaskbarCreated" (sent without waiting for anyone).
    void announceRestart();

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void run();
    void record(const COPYDATASTRUCT& data);
    void postMouseMoves();

    struct ShownIcon {
        HWND window;
        UINT id;
        UINT callbackMessage;
    };

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<ShellNotification> seen_;
    std::vector<ShownIcon> shown_;
    size_t floodCount_ = 0;
    HWND window_ = nullptr;
    bool ready_ = false;
    std::thread thread_;
};
