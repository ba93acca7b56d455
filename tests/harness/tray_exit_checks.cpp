#include "tray_exit_checks.h"

#include <map>
#include <thread>

HWND firstTrayWindow(const std::vector<ShellNotification>& calls)
{
    for (const ShellNotification& call : calls)
        if (call.message == NIM_ADD) return call.window;
    return nullptr;
}

std::string iconsLeftShown(const std::vector<ShellNotification>& calls, HWND window)
{
    std::map<UINT, DWORD> last;
    for (const ShellNotification& call : calls)
        if (call.window == window) last[call.id] = call.message;
    std::string left;
    for (const auto& icon : last)
        if (icon.second != NIM_DELETE) left += " " + std::to_string(icon.first);
    return left.empty() ? left : "icons left shown:" + left;
}

bool waitForAddedIcons(const ShellTrayObserver& observer, size_t count, DWORD milliseconds)
{
    for (DWORD waited = 0;; waited += 20) {
        size_t added = 0;
        for (const ShellNotification& call : observer.notifications())
            if (call.message == NIM_ADD) ++added;
        if (added >= count) return true;
        if (waited >= milliseconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
