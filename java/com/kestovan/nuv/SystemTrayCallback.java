package com.kestovan.nuv;

/** Receives mouse activity on tray icons and chosen menu items, on the tray thread. */
public interface SystemTrayCallback {
    /** @param tray the icon touched, or null when it was hidden meanwhile */
    void OnMouseClick(SystemTray tray, int mouseMessage);

    void OnMenuCommand(int id);
}
