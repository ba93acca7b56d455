#include "tray/tray_popup.h"

#include "text/storage.h"
#include "tray/tray_callbacks.h"
#include "tray/tray_lock.h"
#include "tray/tray_thread.h"

#include <cstring>

namespace {

struct HandedMenu {
    HMENU menu;
    jobject pin;  // global reference to the menu's Java object
    JavaVM* vm;
};

// Guarded by trayStateLock: the menus handed to the tray thread, oldest first, and the one it
// shows now. As with the task message, the pop-up message only says that menus wait.
HandedMenu* waiting = nullptr;
int waitingCount = 0;
int waitingCapacity = 0;
HMENU showing = nullptr;
bool showingFinalized = false;

// Tray thread only: menus open on it, one nested in another's loop included.
int openMenus = 0;

void destroyMenuKeepingSubmenus(HMENU menu)
{
    // DestroyMenu would take the sub-menus along, yet each belongs to its own Java object,
    // which destroys it when it is finalized itself (before or after this one).
    for (int position = GetMenuItemCount(menu) - 1; position >= 0; --position)
        if (GetSubMenu(menu, position)) RemoveMenu(menu, position, MF_BYPOSITION);
    DestroyMenu(menu);
}

void removeWaiting(int index)
{
    std::memmove(waiting + index, waiting + index + 1, (waitingCount - index - 1) * sizeof(HandedMenu));
    --waitingCount;
}

// Takes back the first waiting menu handed with `pin` (or of `menu` when pin is null); false
// when there is none.
bool takeBack(HMENU menu, jobject pin, HandedMenu& taken)
{
    ProcessLock::Held held(trayStateLock);
    for (int i = 0; i < waitingCount; ++i) {
        if (pin ? waiting[i].pin != pin : waiting[i].menu != menu) continue;
        taken = waiting[i];
        removeWaiting(i);
        return true;
    }
    return false;
}

// The foreground step lets the menu close when the user clicks elsewhere; the WM_NULL after
// it lets a second pop-up open.
void track(HMENU menu, HWND owner)
{
    POINT cursor = {};
    GetCursorPos(&cursor);
    if (owner) SetForegroundWindow(owner);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner, nullptr);
    if (owner) PostMessageA(owner, WM_NULL, 0, 0);
}

void trackOnTrayThread(HMENU menu, HWND owner)
{
    ++openMenus;
    track(menu, owner);
    --openMenus;
    bool more;
    {
        ProcessLock::Held held(trayStateLock);
        more = waitingCount > 0;
    }
    if (more && openMenus == 0 && owner) PostMessageA(owner, trayPopupMessage, 0, 0);
}

}  // namespace

void popUpTrayMenu(JNIEnv* env, jobject self, HMENU menu)
{
    HWND owner = trayWindow();
    if (!owner || GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId()) {
        if (owner) trackOnTrayThread(menu, owner);
        else track(menu, nullptr);
        return;
    }
    HandedMenu handed = {menu, env->NewGlobalRef(self), nullptr};
    if (!handed.pin) return;
    bool queued = env->GetJavaVM(&handed.vm) == JNI_OK;
    if (queued) {
        ProcessLock::Held held(trayStateLock);
        queued = growStorage(waiting, waitingCapacity, waitingCount + 1);
        if (queued) waiting[waitingCount++] = handed;
    }
    if (queued && PostMessageA(owner, trayPopupMessage, 0, 0)) return;
    // Left here when no message will come for it; else the tray thread has it already.
    if (!queued || takeBack(menu, handed.pin, handed)) env->DeleteGlobalRef(handed.pin);
}

void showHandedTrayMenu()
{
    // A menu open on this thread would make another fail; the next one waits until it closes.
    if (openMenus > 0) return;
    HandedMenu next;
    {
        ProcessLock::Held held(trayStateLock);
        if (waitingCount == 0) return;
        next = waiting[0];
        removeWaiting(0);
        showing = next.menu;
        showingFinalized = false;
    }
    trackOnTrayThread(next.menu, trayWindow());
    bool finalized;
    {
        ProcessLock::Held held(trayStateLock);
        finalized = showingFinalized;
        showing = nullptr;
    }
    if (finalized) destroyMenuKeepingSubmenus(next.menu);
    releaseOnTrayThread(next.vm, next.pin);
}

void finalizeTrayMenu(JNIEnv* env, HMENU menu)
{
    // A pinned menu is finalized only by an explicit call, which may meet it handed over.
    for (HandedMenu taken; takeBack(menu, nullptr, taken);) env->DeleteGlobalRef(taken.pin);
    {
        ProcessLock::Held held(trayStateLock);
        if (menu == showing) {
            showingFinalized = true;
            return;
        }
    }
    destroyMenuKeepingSubmenus(menu);
}
