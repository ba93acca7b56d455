#include "tray/tray.h"

// The tray thread is not built yet; there are no icons to remove.

void startTray() {}

void shutdownTray() {}
