#pragma once
#include <jni.h>
#include <windows.h>

// Shows `menu` at the cursor and tracks it, owned by the tray window. Windows tracks a menu
// only on the thread of its owner, so called on another thread this hands the menu to the
// tray thread and returns; `self`, the menu's Java object, then stays reachable (with its
// sub-menus) until the menu has closed. Without a tray window the menu is tracked here,
// ownerless.
void popUpTrayMenu(JNIEnv* env, jobject self, HMENU menu);
// On the tray thread: shows the next menu handed to it, unless a menu is open on it.
void showHandedTrayMenu();
// Destroys the menu but not its sub-menus, each destroyed by its own object's finalize; a menu
// handed to the tray thread is taken back, or destroyed by the tray thread once it has closed.
void finalizeTrayMenu(JNIEnv* env, HMENU menu);
