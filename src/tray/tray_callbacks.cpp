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

// While main runs, each message attaches the tray thread and detaches it again. Before the VM
// is destroyed the tray thread attaches once more, as a daemon, and stays: DestroyJavaVM does
// not wait for it, and no attach can meet the VM tearing itself down, which no VM survives.
enum class Phase { PerMessage, HandingOver, HandedOver, Closed };

// Guarded by trayStateLock.
Phase phase = Phase::PerMessage;
JavaVM* handOverVm = nullptr;
// Callbacks running on the tray thread, nested ones (inside a menu loop) included.
int dispatchDepth = 0;
// Global references released while a callback might still use them; deleted by the tray
// thread once no callback runs.
jobject* retiredReferences = nullptr;
int retiredCount = 0;
int retiredCapacity = 0;
// Manual reset, never closed: set once the hand-over is over, whatever its outcome.
HANDLE handOverDone = nullptr;

// Tray thread only: the environment of the callbacks running now, and the daemon attachment.
JNIEnv* dispatchEnv = nullptr;
JNIEnv* keptEnv = nullptr;

struct Dispatch {
    JavaVM* vm = nullptr;  // set when this callback attaches and detaches the thread itself
    JNIEnv* env = nullptr;
    jobject callback = nullptr;
    jobject tray = nullptr;
};

// On the tray thread, between callbacks: attaches as a daemon, or closes without a VM, while the
// launcher waits, before it destroys the VM.
void completeHandOver()
{
    JavaVM* vm;
    {
        ProcessLock::Held held(trayStateLock);
        if (phase != Phase::HandingOver || dispatchDepth > 0) return;
        vm = handOverVm;
    }
    JNIEnv* env = nullptr;
    bool attached = vm && vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) == JNI_OK && env;
    {
        ProcessLock::Held held(trayStateLock);
        keptEnv = attached ? env : nullptr;
        if (phase == Phase::HandingOver) phase = attached ? Phase::HandedOver : Phase::Closed;
    }
    SetEvent(handOverDone);
}

// With trayStateLock held: the environment to use, or the VM to attach to.
void enterDispatch(Dispatch& dispatch, JavaVM* vm)
{
    if (phase == Phase::HandedOver) dispatch.env = keptEnv;
    else if (dispatchDepth > 0) dispatch.env = dispatchEnv;
    else dispatch.vm = vm;
    ++dispatchDepth;
}

// Starts a callback: false when it must reach nothing.
bool beginDispatch(Dispatch& dispatch, bool withTray, unsigned iconId)
{
    completeHandOver();
    ProcessLock::Held held(trayStateLock);
    if (phase == Phase::Closed || !trayJavaVm || !trayCallback) return false;
    if (withTray) {
        int index = findTrayIconEntryById(iconId);
        if (index < 0) return false;
        dispatch.tray = trayIconTable.entries[index].javaRef;
    }
    dispatch.callback = trayCallback;
    enterDispatch(dispatch, trayJavaVm);
    return true;
}

void deleteRetiredReferences(JNIEnv* env)
{
    jobject* references = nullptr;
    int count = 0;
    {
        ProcessLock::Held held(trayStateLock);
        if (dispatchDepth != 1 || phase == Phase::Closed) return;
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
    {
        ProcessLock::Held held(trayStateLock);
        --dispatchDepth;
    }
    completeHandOver();
}

void callInto(JNIEnv* env, const Dispatch& target, const char* name, const char* signature, bool withTray,
              jint argument)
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

// Runs `work` with an environment; a dispatch of its own attaches the tray thread and detaches
// it again. One nested in another's menu loop runs on the outer one's attachment: detaching
// would pull the thread from under the Java frames below it.
template <class Work>
void runAttached(const Dispatch& target, Work work)
{
    JNIEnv* env = target.env;
    if (target.vm) {
        if (target.vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK || !env) return;
        dispatchEnv = env;
    }
    work(env);
    deleteRetiredReferences(env);
    if (target.vm) {
        dispatchEnv = nullptr;
        target.vm->DetachCurrentThread();
    }
}

// Calls the callback's method.
void dispatch(const Dispatch& target, const char* name, const char* signature, bool withTray, jint argument)
{
    runAttached(target, [&](JNIEnv* env) { callInto(env, target, name, signature, withTray, argument); });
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
    if (!reference || dispatchDepth == 0) return reference;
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

void releaseOnTrayThread(JavaVM* vm, jobject reference)
{
    completeHandOver();
    Dispatch target;
    {
        ProcessLock::Held held(trayStateLock);
        // The VM is gone or going: the reference goes with it.
        if (phase == Phase::Closed) return;
        enterDispatch(target, vm);
    }
    runAttached(target, [&](JNIEnv* env) { env->DeleteGlobalRef(reference); });
    endDispatch();
}

void awaitTrayHandOver()
{
    HANDLE thread;
    {
        ProcessLock::Held held(trayStateLock);
        thread = trayThreadHandle();
        if (phase != Phase::HandingOver || !thread) return;
    }
    // A callback that is running finishes the hand-over when it ends; the task does it when
    // none runs. Either way the wait lasts no longer than a callback of the application that
    // DestroyJavaVM would wait for too, since it runs on an attached thread.
    postTrayTask(completeHandOver);
    HANDLE ends[] = {handOverDone, thread};
    if (WaitForMultipleObjects(2, ends, FALSE, INFINITE) != WAIT_OBJECT_0) closeTrayCallbacks();
}

void handTrayCallbacksOver(JavaVM* vm)
{
    {
        ProcessLock::Held held(trayStateLock);
        if (phase != Phase::PerMessage) return;
        if (!handOverDone) handOverDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (!handOverDone) {
            phase = Phase::Closed;
            return;
        }
        phase = Phase::HandingOver;
        handOverVm = vm;
    }
    awaitTrayHandOver();
}

void closeTrayCallbacks()
{
    ProcessLock::Held held(trayStateLock);
    phase = Phase::Closed;
    // A hand-over under way has nothing left to wait for.
    if (handOverDone) SetEvent(handOverDone);
}

bool trayVmDestroyed()
{
    ProcessLock::Held held(trayStateLock);
    phase = Phase::Closed;
    return dispatchDepth == 0;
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
