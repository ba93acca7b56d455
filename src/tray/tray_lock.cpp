/*
 * Constructs the tray's two locks when the program's static objects are initialized.
 */
#include "tray/tray_lock.h"

ProcessLock trayStateLock;
ProcessLock iconOperationLock;
