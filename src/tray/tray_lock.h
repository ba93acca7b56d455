#pragma once
#include <windows.h>

// Two process-wide locks, neither torn down at exit (the tray thread outlives
// the C runtime's clean-up).
//
// `TrayStateLock` guards what the tray thread reads while it dispatches: the
// icon table, the records' ids and pinned objects, the id counter, the
// callback, the VM pointer and the tray thread pointer. It is held only for a
// few memory operations: never across a JNI call, a call into Java, a shell
// call or a menu loop, so the tray thread never waits on a blocked thread.
//
// `IconOperationLock` makes the icon natives one at a time, so that a record
// is never changed while the shell reads it and the shell sees the adds and
// deletes of an icon in the order they were made. It may be held across
// `Shell_NotifyIconA`; the tray thread's dispatch never takes it. Order:
// `IconOperationLock` first, then `TrayStateLock`.
class TrayStateLock {
public:
    TrayStateLock();
    ~TrayStateLock();
    TrayStateLock(const TrayStateLock&) = delete;
    TrayStateLock& operator=(const TrayStateLock&) = delete;
};

class IconOperationLock {
public:
    IconOperationLock();
    ~IconOperationLock();
    IconOperationLock(const IconOperationLock&) = delete;
    IconOperationLock& operator=(const IconOperationLock&) = delete;
};
