#include "tray/tray_icon.h"

#include "text/text_buffer.h"
#include "trace/trace.h"
#include "tray/tray_lock.h"

#include <shlwapi.h>

#include <cstring>

namespace {

// Guarded by iconOperationLock.
unsigned long long nextShownOrder = 1;

// Guarded by iconOperationLock; set on the first icon, and shell32 stays loaded from then on.
int shellVersion = 0;

BOOL WINAPI notifyNoShell(DWORD, PNOTIFYICONDATAA) { return FALSE; }

}  // namespace

// Plain data with no destructor: the table outlives the C runtime's exit handlers, which
// may run while the tray thread still dispatches; the process gives its storage back.
TrayIconTable trayIconTable = {nullptr, 0, 0, false};
unsigned nextTrayIconId = 1;
ShellNotify notifyShell = notifyNoShell;

int shellMajorVersion()
{
    // Not imported: shell32 and the DLLs it brings cost a program that shows no icon a few
    // milliseconds at start-up.
    ProcessLock::Held operation(iconOperationLock);
    if (shellVersion) return shellVersion;
    shellVersion = 4;
    HMODULE shell = LoadLibraryA("shell32.dll");
    if (!shell) return shellVersion;
    if (auto notify = reinterpret_cast<ShellNotify>(
            reinterpret_cast<void (*)()>(GetProcAddress(shell, "Shell_NotifyIconA"))))
        notifyShell = notify;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "DllGetVersion")));
    DLLVERSIONINFO version = {};
    version.cbSize = sizeof version;
    if (getVersion && SUCCEEDED(getVersion(&version))) shellVersion = static_cast<int>(version.dwMajorVersion);
    return shellVersion;
}

int findTrayIconEntry(const TrayIcon* icon)
{
    for (int i = 0; i < trayIconTable.count; ++i)
        if (trayIconTable.entries[i].icon == icon) return i;
    return -1;
}

int findTrayIconEntryById(unsigned iconId)
{
    for (int i = 0; i < trayIconTable.count; ++i)
        if (trayIconTable.entries[i].icon->data.uID == iconId) return i;
    return -1;
}

bool appendTrayIconEntry(TrayIcon* icon)
{
    if (trayIconTable.closed) return false;
    if (!growStorage(trayIconTable.entries, trayIconTable.capacity, trayIconTable.count + 1)) return false;
    trayIconTable.entries[trayIconTable.count++] = TrayIconEntry{icon, nullptr};
    return true;
}

void removeTrayIconEntry(int index)
{
    TrayIconEntry* entries = trayIconTable.entries;
    // Keeps creation order: with count 5 and index 1, the 5 - 1 - 1 = 3 later entries move down
    // one place. The index must be valid; -1 is not caught.
    std::memmove(entries + index, entries + index + 1, (trayIconTable.count - index - 1) * sizeof(TrayIconEntry));
    --trayIconTable.count;
}

void addTrayIcon(TrayIcon& icon)
{
    if (icon.shown) return;
    BOOL added = notifyShell(NIM_ADD, &icon.data);
    TRACE("tray  icon %u added%s", icon.data.uID, added ? "" : ", though the shell refused it");
    icon.shown = 1;
    icon.shownOrder = nextShownOrder++;
}

void deleteTrayIcon(TrayIcon& icon)
{
    if (!icon.shown) return;
    BOOL removed = notifyShell(NIM_DELETE, &icon.data);
    TRACE("tray  icon %u removed%s", icon.data.uID, removed ? "" : ", though the shell refused it");
    icon.shown = 0;
}

// The shown icon added after `after`, or null.
TrayIcon* nextShownTrayIcon(unsigned long long after)
{
    TrayIcon* next = nullptr;
    for (int i = 0; i < trayIconTable.count; ++i) {
        TrayIcon* icon = trayIconTable.entries[i].icon;
        if (icon->shown && icon->shownOrder > after && (!next || icon->shownOrder < next->shownOrder)) next = icon;
    }
    return next;
}

void addShownTrayIconsAgain()
{
    // Every change of the table and of the icons' shown state holds this lock too, so the
    // table can be read without trayStateLock, which no shell call may hold.
    ProcessLock::Held operation(iconOperationLock);
    for (TrayIcon* icon = nextShownTrayIcon(0); icon; icon = nextShownTrayIcon(icon->shownOrder)) {
        NOTIFYICONDATAA again = icon->data;
        again.uFlags &= ~NIF_INFO;
        BOOL added = notifyShell(NIM_ADD, &again);
        TRACE("tray  icon %u added again after the shell restarted%s", icon->data.uID,
              added ? "" : ", though the shell refused it");
    }
}

void destroyTrayIcon(TrayIcon& icon)
{
    deleteTrayIcon(icon);
    if (icon.data.hIcon) DestroyIcon(icon.data.hIcon);
    icon.data.hIcon = nullptr;
}

HICON loadTrayIconImage(int resourceId)
{
    // At the shell's size, the group's image of that size is taken rather than another scaled.
    return static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId & 0xFFFF), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                         LR_DEFAULTCOLOR));
}

void copyLimited(char* member, int limit, const char* text)
{
    // strncpy writes no NUL when the text fills the member: of 70 characters with limit 64 it
    // copies 64, and the last gives way to the NUL.
    std::strncpy(member, text, limit);
    member[limit - 1] = '\0';
}
