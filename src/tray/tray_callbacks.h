#pragma once
#include <jni.h>

// The VM and the application's callback for the tray thread. Guarded by trayStateLock.
extern JavaVM* trayJavaVm;
extern jobject trayCallback;

// Captures the VM of the calling environment on the first call.
void captureTrayJavaVm(JNIEnv* env);
// Takes a global reference that is no longer wanted (trayStateLock held): returns it when it
// may be deleted now, or keeps it for the tray thread while a callback may still use it.
jobject retireGlobalReference(jobject reference);

// On the tray thread, outside any Java call: deletes a global reference of `vm`, attaching the
// thread for it as a callback would; nothing once the callbacks have closed.
void releaseOnTrayThread(JavaVM* vm, jobject reference);

// The tray thread's dispatch functions.
void onTrayMouseMessage(unsigned iconId, int mouseMessage);
void onTrayMenuCommand(unsigned commandId);

// Called by the launcher before DestroyJavaVM, with the main thread detached: the tray thread
// attaches to `vm` as a daemon and keeps that attachment for the callbacks that follow, so
// that none attaches while the VM ends. Without `vm` (a runtime older than JNI 1.4) no callback
// follows. Waits for a callback that is running to return.
void handTrayCallbacksOver(JavaVM* vm);
// Waits until the tray thread has taken up a hand-over under way; without a tray thread it
// returns at once. Also called by the thread that starts the tray thread:
// a Java thread inside a native call, which DestroyJavaVM waits for (unless it is a daemon),
// so the VM is not ending while the tray thread attaches.
void awaitTrayHandOver();
// No callback starts any more; one that is running goes on.
void closeTrayCallbacks();
// Called by the launcher once DestroyJavaVM has returned: later notifications reach nothing.
// False while a callback may still be inside the VM's library, which must then stay loaded.
bool trayVmDestroyed();
