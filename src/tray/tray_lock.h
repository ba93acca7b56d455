#pragma once
#include "win32/handles.h"

// The tray's two process-wide locks.
//
// `trayStateLock` guards what the tray thread reads while it dispatches: the
// icon table, the records' ids and pinned objects, the id counter, the
// callback, the VM pointer, the callbacks' phase and depth, the tray thread
// pointer, its pending task and the menus handed to it. It is held only for a
// few memory operations: never across a JNI call, a call into Java, a shell
// call or a menu loop, so the tray thread never waits on a blocked thread.
//
// `iconOperationLock` makes the icon natives one at a time, so that a record
// is never changed while the shell reads it and the shell sees the adds and
// deletes of an icon in the order they were made. It may be held across
// `Shell_NotifyIconA`; the tray thread takes it only to add the icons again
// for a shell that has restarted, from its message loop, where it holds no
// lock. Every change of the table or of a record's shown state holds both
// locks. Order: `iconOperationLock` first, then `trayStateLock`.
extern ProcessLock trayStateLock;
extern ProcessLock iconOperationLock;
