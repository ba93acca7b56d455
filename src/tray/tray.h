#pragma once

#include <jni.h>

// Lets the first tray call start the tray thread with its hidden message window; the icons are
// removed when the process ends through the C runtime's exit.
void startTray();
// The VM's exit hook (HotSpot calls it on System.exit, before it ends the process with that
// status): no callback starts any more and the icons are removed. Waits for no callback, as
// System.exit may come from one.
void JNICALL removeTrayOnVmExit(jint status);
// Removes the tray icons that are still shown, and no tray thread starts any more; runs once,
// after the VM is gone.
void shutdownTray();
