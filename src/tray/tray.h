#pragma once

// Starts the tray thread with its hidden message window.
void startTray();
// Removes the tray icons that are still shown.
void shutdownTray();
