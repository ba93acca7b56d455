#pragma once

// Starts the tray thread with its hidden message window.
void startTray();
// Removes the tray icons that are still shown; runs once, after the VM is gone.
void shutdownTray();
