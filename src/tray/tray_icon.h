#pragma once
#include <windows.h>
#include <shellapi.h>

#include <jni.h>

#include <cstddef>

// The shell's notification data in its version-5 form (with balloon fields), whatever
// cbSize says the shell may read.
const UINT trayIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
const int tipLimit = 64;
const int infoLimit = 256;
const int infoTitleLimit = 64;
const DWORD fullNotifyDataSize = offsetof(NOTIFYICONDATAA, dwInfoFlags) + sizeof(DWORD);
// The first form ends after the tooltip's first 64 bytes.
const DWORD firstNotifyDataSize = offsetof(NOTIFYICONDATAA, szTip) + tipLimit;

struct TrayIcon {
    NOTIFYICONDATAA data;
    int shown;
    unsigned long long shownOrder;  // when it was last added: the shell gets the icons back in this order
};
struct TrayIconEntry {
    TrayIcon* icon;
    jobject javaRef;  // global reference while the icon is shown
};

// Every live record in creation order. Guarded by trayStateLock.
struct TrayIconTable {
    TrayIconEntry* entries;
    int count;
    int capacity;
    bool closed;  // by shutdownTray: Java threads that outlive the VM add no icon any more
};
extern TrayIconTable trayIconTable;
extern unsigned nextTrayIconId;
// The shell's major version, 4 when it tells none; the first call loads shell32.
int shellMajorVersion();
using ShellNotify = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAA);
// Shell_NotifyIconA, called with iconOperationLock held; it does nothing and returns FALSE
// until shellMajorVersion has loaded shell32, which every icon's record does when it is made.
extern ShellNotify notifyShell;

// Index of the record's entry, or -1.
int findTrayIconEntry(const TrayIcon* icon);
// Index of the first entry whose id is `iconId`, or -1.
int findTrayIconEntryById(unsigned iconId);
// False, with the table as it was, when it cannot grow or is closed.
bool appendTrayIconEntry(TrayIcon* icon);
void removeTrayIconEntry(int index);

// The shell operations on a record; callers hold iconOperationLock.
void addTrayIcon(TrayIcon& icon);
void deleteTrayIcon(TrayIcon& icon);
void destroyTrayIcon(TrayIcon& icon);
// Adds every shown icon to the shell again, oldest shown first, without its balloon: a shell
// that has started anew knows none of them. Takes iconOperationLock.
void addShownTrayIconsAgain();
// The icon resource named by the low 16 bits of `resourceId` at the system's small-icon size, or null.
HICON loadTrayIconImage(int resourceId);
// Copies at most limit - 1 bytes and ends the member with a NUL.
void copyLimited(char* member, int limit, const char* text);
