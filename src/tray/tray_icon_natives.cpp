// The natives of com.kestovan.nuv.SystemTray: JNI work first, then the record under the locks.
#include "tray/java_access.h"
#include "tray/tray_callbacks.h"
#include "tray/tray_icon.h"
#include "tray/tray_lock.h"
#include "tray/tray_natives.h"
#include "tray/tray_thread.h"

#include <cstdlib>

namespace {

// The object's icon id, read from "h"; 0 when the field is missing.
jint readIconId(JNIEnv* env, jobject self)
{
    // The field holds a number and never a pointer. Callers take 0 as "no icon" and return before
    // they touch a lock.
    LocalReference type(env, env->GetObjectClass(self));
    jfieldID handle = findHandleField(env, type.asClass());
    return handle ? env->GetIntField(self, handle) : 0;
}

// The Java strings of init and Change, converted before any lock is taken.
struct IconTexts {
    TextBuffer tip, info, title;
    // These keep readJavaString's results. Where one is false, copyInto leaves that member alone,
    // so Change keeps the earlier balloon text; the tip has no such flag and is written each time.
    bool hasInfo = false, hasTitle = false;

    IconTexts(JNIEnv* env, jstring tipText, jstring infoText, jstring titleText)
    {
        readJavaString(env, tipText, tip);
        hasInfo = readJavaString(env, infoText, info);
        hasTitle = readJavaString(env, titleText, title);
    }

    void copyInto(NOTIFYICONDATAA& data) const
    {
        // At most 63 bytes and a NUL are written, so a tip of 70 bytes loses its last 7. That
        // keeps the text inside the part of szTip that the first form of the record covers.
        copyLimited(data.szTip, tipLimit, tip.c_str());
        if (hasInfo) copyLimited(data.szInfo, infoLimit, info.c_str());
        if (hasTitle) copyLimited(data.szInfoTitle, infoTitleLimit, title.c_str());
    }
};

// The live record with id `h`, or null (callers hold trayStateLock); a stale or made-up h
// does nothing.
TrayIcon* liveRecord(jint h)
{
    // The sign is tested before the cast: -1 would otherwise become the id 4294967295.
    int index = h > 0 ? findTrayIconEntryById(static_cast<unsigned>(h)) : -1;
    return index >= 0 ? trayIconTable.entries[index].icon : nullptr;
}

// Ids go into the Java int field: none beyond its range is handed out.
const unsigned lastTrayIconId = 0x7FFFFFFF;

}  // namespace

extern "C" {

void JNICALL Java_com_kestovan_nuv_SystemTray_init(JNIEnv* env, jobject self, jint icon, jstring tip, jstring info,
                                                   jstring title, jint infoType)
{
    captureTrayJavaVm(env);
    LocalReference type(env, env->GetObjectClass(self));
    jfieldID handle = findHandleField(env, type.asClass());
    if (!handle) return;
    IconTexts texts(env, tip, info, title);
    // The zeroed memory gives an icon that is not shown, with empty balloon texts for the case
    // that copyInto skips them.
    auto* record = static_cast<TrayIcon*>(std::calloc(1, sizeof(TrayIcon)));
    if (!record) return;
    NOTIFYICONDATAA& data = record->data;
    // shellMajorVersion has to stand first: its first call loads shell32, which notifyShell needs,
    // and a missing info or title would otherwise skip it. The size is chosen only here; Change
    // leaves cbSize as it is.
    bool balloon = shellMajorVersion() >= 5 && texts.hasInfo && texts.hasTitle;
    data.cbSize = balloon ? fullNotifyDataSize : firstNotifyDataSize;
    // Called before the locks are taken: the first call may start the tray thread and wait up to
    // 30 seconds for its window, and trayWindow takes trayStateLock itself.
    data.hWnd = trayWindow();
    data.uFlags = trayIconFlags;
    data.uCallbackMessage = trayNotifyMessage;
    data.hIcon = loadTrayIconImage(icon);
    texts.copyInto(data);
    data.dwInfoFlags = static_cast<DWORD>(infoType);
    bool listed = false;
    {
        ProcessLock::Held operation(iconOperationLock);
        ProcessLock::Held held(trayStateLock);
        // The id 2147483647 is still given out; after it the counter stands at 2147483648, this
        // test fails and listed stays false. An id whose record finds no room in the table is used
        // up all the same.
        if (nextTrayIconId <= lastTrayIconId) {
            data.uID = nextTrayIconId++;
            listed = appendTrayIconEntry(record);
        }
    }
    // Without room in the table the object stays without an icon, as when its image is missing.
    if (!listed) {
        // The record never got into the table, so no other thread can reach it and it is freed
        // without a lock.
        if (data.hIcon) DestroyIcon(data.hIcon);
        std::free(record);
        return;
    }
    env->SetIntField(self, handle, static_cast<jint>(data.uID));
}

void JNICALL Java_com_kestovan_nuv_SystemTray_Show(JNIEnv* env, jobject self)
{
    jint h = readIconId(env, self);
    if (!h) return;
    // Made before the locks, as no JNI call may run under trayStateLock. If the icon is gone or
    // already shown, the reference stays in pin and is deleted at the end.
    jobject pin = env->NewGlobalRef(self);
    {
        ProcessLock::Held operation(iconOperationLock);
        TrayIcon* record;
        {
            ProcessLock::Held held(trayStateLock);
            // The pointer stays valid after trayStateLock is released, because finalize needs
            // iconOperationLock, held here, to remove and free a record.
            record = liveRecord(h);
        }
        if (record && !record->shown) {
            addTrayIcon(*record);
            ProcessLock::Held held(trayStateLock);
            trayIconTable.entries[findTrayIconEntry(record)].javaRef = pin;
            // The table entry owns the reference now; the null keeps the last line from deleting
            // it.
            pin = nullptr;
        }
    }
    if (pin) env->DeleteGlobalRef(pin);
}

void JNICALL Java_com_kestovan_nuv_SystemTray_Hide(JNIEnv* env, jobject self)
{
    jint h = readIconId(env, self);
    if (!h) return;
    jobject unpinned = nullptr;
    {
        ProcessLock::Held operation(iconOperationLock);
        TrayIcon* record;
        {
            ProcessLock::Held held(trayStateLock);
            record = liveRecord(h);
            if (!record || !record->shown) return;
        }
        deleteTrayIcon(*record);
        ProcessLock::Held held(trayStateLock);
        TrayIconEntry& entry = trayIconTable.entries[findTrayIconEntry(record)];
        // The entry is cleared under trayStateLock, so the tray thread cannot pick the reference
        // up afterwards. The result may be null, and then there is nothing to delete below.
        unpinned = retireGlobalReference(entry.javaRef);
        entry.javaRef = nullptr;
    }
    if (unpinned) env->DeleteGlobalRef(unpinned);
}

void JNICALL Java_com_kestovan_nuv_SystemTray_Change(JNIEnv* env, jobject self, jint icon, jstring tip, jstring info,
                                                     jstring title, jint infoType)
{
    jint h = readIconId(env, self);
    if (!h) return;
    IconTexts texts(env, tip, info, title);
    // Held to the end, so the shell never reads a record whose image is new and whose texts are
    // still old.
    ProcessLock::Held operation(iconOperationLock);
    TrayIcon* record;
    {
        ProcessLock::Held held(trayStateLock);
        record = liveRecord(h);
        if (!record || !record->shown) return;
    }
    NOTIFYICONDATAA& data = record->data;
    // An icon of 0 or less keeps the present image and changes only the texts.
    if (icon > 0) {
        if (data.hIcon) DestroyIcon(data.hIcon);
        data.hIcon = loadTrayIconImage(icon);
    }
    texts.copyInto(data);
    data.dwInfoFlags = static_cast<DWORD>(infoType);
    // The shell finds the icon by hWnd and uID, so these two must stay as they were when it was
    // added.
    notifyShell(NIM_MODIFY, &data);
}

void JNICALL Java_com_kestovan_nuv_SystemTray_finalize(JNIEnv* env, jobject self)
{
    jint h = readIconId(env, self);
    if (!h) return;
    jobject unpinned = nullptr;
    {
        ProcessLock::Held operation(iconOperationLock);
        TrayIcon* record;
        {
            ProcessLock::Held held(trayStateLock);
            record = liveRecord(h);
            // A second finalize ends here, since the first one took the record out of the table.
            if (!record) return;
        }
        deleteTrayIcon(*record);
        {
            ProcessLock::Held held(trayStateLock);
            int index = findTrayIconEntry(record);
            // Only an explicit call can find the icon still pinned.
            unpinned = retireGlobalReference(trayIconTable.entries[index].javaRef);
            // The reference is read before this, while the index still names the entry. The record
            // leaves the table before it is freed, so a lookup by id cannot return freed memory.
            removeTrayIconEntry(index);
        }
        destroyTrayIcon(*record);
        std::free(record);
    }
    if (unpinned) env->DeleteGlobalRef(unpinned);
}

}  // extern "C"
