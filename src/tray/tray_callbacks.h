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

// The tray thread's dispatch functions.
void onTrayMouseMessage(unsigned iconId, int mouseMessage);
void onTrayMenuCommand(unsigned commandId);

// Called by the launcher once the VM is destroyed and before its library is freed: later
// notifications reach nothing, and a callback still on its way out is waited for.
void trayVmDestroyed();
