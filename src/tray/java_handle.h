#pragma once
#include <windows.h>

#include <jni.h>

// The Java int field "h" holds a number handed out once, never an address: an icon's number
// is its id in the icon table (tray_icon.h), a menu's maps to its handle through the table of
// live menus below. A number never given out, or whose object is gone, finds nothing, and no
// number is given out twice.

// A new number for `menu`; 0 when the table cannot grow or the numbers ran out.
jint addLiveMenu(HMENU menu);
// The live menu numbered `h`, or null.
HMENU findLiveMenu(jint h);
// Takes the menu numbered `h` out of the table: its handle, or null when none was live.
HMENU removeLiveMenu(jint h);
