#include "tray_driver.h"

#include "stub_jvm.h"
#include "tray/java_handle.h"
#include "tray/tray_icon.h"
#include "tray/tray_lock.h"
#include "tray/tray_natives.h"

#include <thread>

// Null stays a null jstring rather than an empty string, so tests can tell the two apart in a
// native. The caller deletes the local reference.
jstring TrayDriver::text(const char* value) const { return value ? env_->NewStringUTF(value) : nullptr; }

// Takes over the local reference: it is deleted here and must not be used afterwards. Null passes
// through as null.
jobject TrayDriver::global(jobject local) const
{
    jobject result = local ? env_->NewGlobalRef(local) : nullptr;
    if (local) env_->DeleteLocalRef(local);
    return result;
}

jobject TrayDriver::newTray(int icon, const char* tip, const char* info, const char* title, int infoType) const
{
    jobject tray = global(vm_.newObject(env_, "com/kestovan/nuv/SystemTray"));
    jstring tipText = text(tip), infoText = text(info), titleText = text(title);
    // Creating the object runs no native init, so it is called here by hand with the arguments the
    // Java constructor would get.
    Java_com_kestovan_nuv_SystemTray_init(env_, tray, icon, tipText, infoText, titleText, infoType);
    for (jstring used : {tipText, infoText, titleText})
        if (used) env_->DeleteLocalRef(used);
    return tray;
}

void TrayDriver::show(jobject tray) const { Java_com_kestovan_nuv_SystemTray_Show(env_, tray); }
void TrayDriver::hide(jobject tray) const { Java_com_kestovan_nuv_SystemTray_Hide(env_, tray); }

void TrayDriver::change(jobject tray, int icon, const char* tip, const char* info, const char* title,
                        int infoType) const
{
    jstring tipText = text(tip), infoText = text(info), titleText = text(title);
    Java_com_kestovan_nuv_SystemTray_Change(env_, tray, icon, tipText, infoText, titleText, infoType);
    for (jstring used : {tipText, infoText, titleText})
        if (used) env_->DeleteLocalRef(used);
}

void TrayDriver::finalizeTray(jobject tray) const { Java_com_kestovan_nuv_SystemTray_finalize(env_, tray); }

void TrayDriver::setCallback(jobject callback) const
{
    Java_com_kestovan_nuv_SystemTray_setSystemTrayCallback(env_, nullptr, callback);
}

jobject TrayDriver::newMenu() const
{
    jobject menu = global(vm_.newObject(env_, "com/kestovan/nuv/SystemTrayMenu"));
    Java_com_kestovan_nuv_SystemTrayMenu_init(env_, menu);
    return menu;
}

void TrayDriver::append(jobject menu, const char* value, int id) const
{
    jstring item = text(value);
    // The suffix after the double underscore spells the parameter types and so selects the
    // overload: this one is Append(String, int).
    Java_com_kestovan_nuv_SystemTrayMenu_Append__Ljava_lang_String_2I(env_, menu, item, id);
    if (item) env_->DeleteLocalRef(item);
}

void TrayDriver::appendSubmenu(jobject menu, const char* value, jobject submenu) const
{
    jstring item = text(value);
    // The overload Append(String, SystemTrayMenu), which hangs one menu below another.
    Java_com_kestovan_nuv_SystemTrayMenu_Append__Ljava_lang_String_2Lcom_kestovan_nuv_SystemTrayMenu_2(env_, menu, item,
                                                                                                     submenu);
    if (item) env_->DeleteLocalRef(item);
}

void TrayDriver::appendSeparator(jobject menu) const { Java_com_kestovan_nuv_SystemTrayMenu_AppendSeparator(env_, menu); }
void TrayDriver::popup(jobject menu) const { Java_com_kestovan_nuv_SystemTrayMenu_Popup(env_, menu); }
void TrayDriver::finalizeMenu(jobject menu) const { Java_com_kestovan_nuv_SystemTrayMenu_finalize(env_, menu); }

jobject TrayDriver::newPlain(const char* className) const { return global(vm_.newObject(env_, className)); }

jint TrayDriver::handle(jobject object) const
{
    jclass type = env_->GetObjectClass(object);
    jfieldID field = env_->GetFieldID(type, "h", "I");
    env_->DeleteLocalRef(type);
    // Zero is returned both for a field holding 0 and for a class without an int field "h"; in the
    // second case JNI leaves a NoSuchFieldError pending.
    return field ? env_->GetIntField(object, field) : 0;
}

void TrayDriver::setHandle(jobject object, jint h) const
{
    jclass type = env_->GetObjectClass(object);
    jfieldID field = env_->GetFieldID(type, "h", "I");
    env_->DeleteLocalRef(type);
    if (field) env_->SetIntField(object, field, h);
}

TrayIcon* TrayDriver::iconRecord(jobject tray) const
{
    jint h = handle(tray);
    ProcessLock::Held held(trayStateLock);
    int index = h > 0 ? findTrayIconEntryById(static_cast<unsigned>(h)) : -1;
    return index >= 0 ? trayIconTable.entries[index].icon : nullptr;
}

HMENU TrayDriver::menuHandle(jobject menu) const { return findLiveMenu(handle(menu)); }

jobject TrayDriver::popups(jobject menu) const
{
    jclass type = env_->GetObjectClass(menu);
    // The object must be of a class that declares this field, since the ID is used without a
    // check.
    jfieldID field = env_->GetFieldID(type, "popups", "Ljava/util/HashSet;");
    env_->DeleteLocalRef(type);
    return global(env_->GetObjectField(menu, field));
}

HWND findTrayWindow(DWORD processId)
{
    // Each search resumes behind the window found last, so windows of the same class in other
    // processes are stepped over until one matches or none is left.
    for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, "DEVEZAZODE", "DEVEZAZODE"));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId) return window;
    }
    return nullptr;
}

bool waitForLogLine(const std::string& logPath, const std::string& prefix, DWORD milliseconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The log is read before the time is checked, so even a wait of 0 milliseconds looks once.
    do {
        if (!logLinesStartingWith(readStubJvmLog(logPath), prefix).empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}
