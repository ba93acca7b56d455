#include "tray/tray_callbacks.h"

#include "tray/java_access.h"
#include "tray/tray_icon.h"
#include "tray/tray_lock.h"
#include "tray/tray_natives.h"
#include "tray/tray_thread.h"
#include "text/text_buffer.h"

#include <windows.h>

JavaVM* trayJavaVm = nullptr;
jobject trayCallback = nullptr;

namespace {

bool vmGone = false;
// Callbacks between taking their references and detaching (nested inside a menu loop too).
int dispatchesInFlight = 0;
// Global references released while a callback might still use them; deleted by the tray
// thread once no callback runs.
jobject* retiredReferences = nullptr;
int retiredCount = 0;
int retiredCapacity = 0;

struct Dispatch {
    JavaVM* vm = nullptr;
    jobject callback = nullptr;
    jobject tray = nullptr;
};

// Starts a callback: false when it must reach nothing.
bool beginDispatch(Dispatch& dispatch, bool withTray, unsigned iconId)
{
    ProcessLock::Held held(trayStateLock);
    if (vmGone || !trayJavaVm || !trayCallback) return false;
    ++dispatchesInFlight;
    dispatch.vm = trayJavaVm;
    dispatch.callback = trayCallback;
    if (withTray) {
        int index = findTrayIconEntryById(iconId);
        if (index < 0) {
            --dispatchesInFlight;
            return false;
        }
        dispatch.tray = trayIconTable.entries[index].javaRef;
    }
    return true;
}

void deleteRetiredReferences(JNIEnv* env)
{
    jobject* references = nullptr;
    int count = 0;
    {
        ProcessLock::Held held(trayStateLock);
        if (dispatchesInFlight != 1 || vmGone) return;
        references = retiredReferences;
        count = retiredCount;
        retiredReferences = nullptr;
        retiredCount = retiredCapacity = 0;
    }
    for (int i = 0; i < count; ++i) env->DeleteGlobalRef(references[i]);
    std::free(references);
}

void endDispatch()
{
    ProcessLock::Held held(trayStateLock);
    --dispatchesInFlight;
}

// Attaches the tray thread, calls the callback's method, and detaches again.
void dispatch(const Dispatch& target, const char* name, const char* signature, bool withTray, jint argument)
{
    JNIEnv* env = nullptr;
    if (target.vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK || !env) return;
    {
        LocalReference type(env, env->GetObjectClass(target.callback));
        jmethodID method = type.get() ? env->GetMethodID(type.asClass(), name, signature) : nullptr;
        if (method) {
            if (withTray) env->CallVoidMethod(target.callback, method, target.tray, argument);
            else env->CallVoidMethod(target.callback, method, argument);
        }
        // A missing method or a throwing callback: printed, so the application's author sees
        // it, and cleared before the thread detaches.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
    }
    deleteRetiredReferences(env);
    target.vm->DetachCurrentThread();
}

}  // namespace

void captureTrayJavaVm(JNIEnv* env)
{
    {
        ProcessLock::Held held(trayStateLock);
        if (trayJavaVm) return;
    }
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) return;
    ProcessLock::Held held(trayStateLock);
    if (!trayJavaVm) trayJavaVm = vm;
}

jobject retireGlobalReference(jobject reference)
{
    if (!reference || dispatchesInFlight == 0) return reference;
    // Without room to keep it the reference is left alive for good: deleting it now could
    // pull it from under a callback that is running.
    if (growStorage(retiredReferences, retiredCapacity, retiredCount + 1))
        retiredReferences[retiredCount++] = reference;
    return nullptr;
}

void onTrayMouseMessage(unsigned iconId, int mouseMessage)
{
    Dispatch target;
    if (!beginDispatch(target, true, iconId)) return;
    dispatch(target, "OnMouseClick", "(Lcom/kestovan/nuv/SystemTray;I)V", true, mouseMessage);
    endDispatch();
}

void onTrayMenuCommand(unsigned commandId)
{
    Dispatch target;
    if (!beginDispatch(target, false, 0)) return;
    dispatch(target, "OnMenuCommand", "(I)V", false, static_cast<jint>(commandId - menuCommandBase));
    endDispatch();
}

void trayVmDestroyed()
{
    for (;;) {
        {
            ProcessLock::Held held(trayStateLock);
            vmGone = true;
            if (dispatchesInFlight == 0) return;
        }
        Sleep(1);
    }
}

extern "C" void JNICALL Java_com_kestovan_nuv_SystemTray_setSystemTrayCallback(JNIEnv* env, jclass, jobject callback)
{
    jobject replacement = callback ? env->NewGlobalRef(callback) : nullptr;
    jobject released;
    {
        ProcessLock::Held held(trayStateLock);
        released = retireGlobalReference(trayCallback);
        trayCallback = replacement;
    }
    if (released) env->DeleteGlobalRef(released);
}
