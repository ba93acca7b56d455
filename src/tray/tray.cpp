#include "tray/tray.h"

#include "trace/trace.h"
#include "tray/tray_callbacks.h"
#include "tray/tray_icon.h"
#include "tray/tray_lock.h"
#include "tray/tray_popup.h"
#include "tray/tray_thread.h"

#include <cstdlib>

namespace {

void removeTrayAtExit()
{
    closeTrayCallbacks();
    shutdownTray();
}

}  // namespace

void startTray()
{
    // A VM that ends the process through the C runtime's exit (Avian's System.exit) runs this.
    std::atexit(removeTrayAtExit);
    static const TrayHandlers handlers = {onTrayMouseMessage, onTrayMenuCommand, addShownTrayIconsAgain,
                                          showHandedTrayMenu};
    armTrayThread(&handlers);
}

void JNICALL removeTrayOnVmExit(jint status)
{
    TRACE("exit  System.exit(%ld)", static_cast<long>(status));
    removeTrayAtExit();
}

void shutdownTray()
{
    refuseTrayThreadStart();
    ProcessLock::Held operation(iconOperationLock);
    TrayIconTable icons;
    {
        ProcessLock::Held held(trayStateLock);
        if (trayIconTable.closed) return;
        icons = trayIconTable;
        trayIconTable = {nullptr, 0, 0, true};
    }
    // The VM is gone: the pinning references are dropped without JNI calls.
    for (int i = icons.count - 1; i >= 0; --i) {
        destroyTrayIcon(*icons.entries[i].icon);
        std::free(icons.entries[i].icon);
    }
    std::free(icons.entries);
}
