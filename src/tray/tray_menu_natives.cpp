// The natives of com.kestovan.nuv.SystemTrayMenu. "h" numbers the menu in the table of live
// menus; Windows copies item texts, so nothing here outlives a call.
#include "tray/java_access.h"
#include "tray/java_handle.h"
#include "tray/tray_natives.h"
#include "tray/tray_popup.h"
#include "tray/tray_thread.h"

#include <windows.h>

#include <cstddef>

namespace {

// The size before hbmpItem, which every Windows version reads.
const UINT menuItemInfoSize = offsetof(MENUITEMINFOA, hbmpItem);

// What a native needs to reach its object's fields. The order of the members matters: type is
// declared before handle because handle's initializer uses it, and members are initialized in the
// order of their declaration.
struct MenuFields {
    LocalReference type;
    jfieldID handle;
    jfieldID popups = nullptr;

    MenuFields(JNIEnv* env, jobject self, bool withPopups)
        : type(env, env->GetObjectClass(self)), handle(findHandleField(env, type.asClass()))
    {
        // Looked up only for the natives that ask for it, so the others work without this field.
        if (withPopups && handle) popups = findField(env, type.asClass(), "popups", "Ljava/util/HashSet;");
    }
    bool found(bool withPopups) const { return handle && (!withPopups || popups); }
};

HMENU readMenu(JNIEnv* env, jobject object, jfieldID handle)
{
    // Going through the table means that a number no longer listed gives null here, not a handle
    // that Windows may have destroyed.
    return findLiveMenu(env->GetIntField(object, handle));
}

void appendItem(HMENU menu, MENUITEMINFOA& item)
{
    item.cbSize = menuItemInfoSize;
    // With TRUE the position counts items, and -1 puts the new one at the end.
    InsertMenuItemA(menu, static_cast<UINT>(-1), TRUE, &item);
}

// Keeps the sub-menu object reachable from its parent; false with the exception left for Java.
bool rememberSubmenu(JNIEnv* env, jobject self, jfieldID popupsField, jobject submenu)
{
    LocalReference popups(env, env->GetObjectField(self, popupsField));
    if (!popups.get()) return false;
    LocalReference setType(env, env->GetObjectClass(popups.get()));
    // Generics are erased, so add takes a plain Object. It returns false for an object already in
    // the set; that result is ignored, and adding the same sub-menu twice counts as success.
    jmethodID add = setType.get() ? env->GetMethodID(setType.asClass(), "add", "(Ljava/lang/Object;)Z") : nullptr;
    if (!add) {
        // A failed lookup leaves a NoSuchMethodError pending, which is cleared here; an exception
        // thrown by add itself stays for the Java caller.
        if (env->ExceptionCheck()) env->ExceptionClear();
        return false;
    }
    env->CallBooleanMethod(popups.get(), add, submenu);
    return !env->ExceptionCheck();
}

}  // namespace

extern "C" {

void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_init(JNIEnv* env, jobject self)
{
    MenuFields fields(env, self, false);
    if (!fields.found(false)) return;
    HMENU menu = CreatePopupMenu();
    // Once this gives a number, the table keeps the handle until finalize takes it out. With 0,
    // this call still owns the menu.
    jint h = addLiveMenu(menu);
    if (h) {
        env->SetIntField(self, fields.handle, h);
    } else if (menu) {
        // Without a number the object stays without a menu, as when Windows has none to give.
        DestroyMenu(menu);
    }
}

void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_Append__Ljava_lang_String_2I(JNIEnv* env, jobject self, jstring text,
                                                                               jint id)
{
    MenuFields fields(env, self, false);
    if (!fields.found(false) || !text) return;
    HMENU menu = readMenu(env, self, fields.handle);
    if (!menu) return;
    TextBuffer narrow;
    readJavaString(env, text, narrow);
    MENUITEMINFOA item = {};
    item.fMask = MIIM_ID | MIIM_TYPE;
    item.fType = MFT_STRING;
    // An id of 7 becomes command 50007. The tray window passes on commands from 50000 to 51000
    // only, so ids 0 to 1000 are reported.
    item.wID = static_cast<UINT>(id) + menuCommandBase;
    // The cast only satisfies the structure's non-const member; inserting an item reads the text
    // and does not write to it.
    item.dwTypeData = narrow.data() ? narrow.data() : const_cast<char*>("");
    appendItem(menu, item);
}

void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_Append__Ljava_lang_String_2Lcom_kestovan_nuv_SystemTrayMenu_2(
    JNIEnv* env, jobject self, jstring text, jobject submenu)
{
    MenuFields fields(env, self, true);
    if (!fields.found(true) || !text || !submenu) return;
    HMENU menu = readMenu(env, self, fields.handle);
    // The field ID found through self also serves for submenu, as the Java signature makes both
    // SystemTrayMenu objects.
    HMENU child = readMenu(env, submenu, fields.handle);
    // A menu inside itself would make Windows walk it for ever.
    if (!menu || !child || child == menu) return;
    // Done before the item is inserted: otherwise a failure could leave an item whose sub-menu
    // object is collected and its menu destroyed while the parent still shows it.
    if (!rememberSubmenu(env, self, fields.popups, submenu)) return;
    TextBuffer narrow;
    readJavaString(env, text, narrow);
    MENUITEMINFOA item = {};
    // No MIIM_ID here: choosing this item opens the child and sends no command.
    item.fMask = MIIM_SUBMENU | MIIM_TYPE;
    item.fType = MFT_STRING;
    item.hSubMenu = child;
    item.dwTypeData = narrow.data() ? narrow.data() : const_cast<char*>("");
    appendItem(menu, item);
}

void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_AppendSeparator(JNIEnv* env, jobject self)
{
    MenuFields fields(env, self, true);
    if (!fields.found(true)) return;
    HMENU menu = readMenu(env, self, fields.handle);
    if (!menu) return;
    MENUITEMINFOA item = {};
    item.fMask = MIIM_TYPE;
    item.fType = MFT_SEPARATOR;
    appendItem(menu, item);
}

void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_Popup(JNIEnv* env, jobject self)
{
    MenuFields fields(env, self, false);
    if (!fields.found(false)) return;
    HMENU menu = readMenu(env, self, fields.handle);
    // From a thread other than the tray thread this returns once the menu is handed over, so a
    // return does not mean that the menu has closed. self goes along so that it can be pinned
    // until then.
    if (menu) popUpTrayMenu(env, self, menu);
}

void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_finalize(JNIEnv* env, jobject self)
{
    MenuFields fields(env, self, false);
    if (!fields.found(false)) return;
    // The number is taken out of the table first, so later calls on this object no longer reach
    // the menu. finalizeTrayMenu then destroys it at once, or leaves that to the tray thread if it
    // is showing there.
    HMENU menu = removeLiveMenu(env->GetIntField(self, fields.handle));
    if (menu) finalizeTrayMenu(env, menu);
}

}  // extern "C"
