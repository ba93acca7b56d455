package com.kestovan.nuv;

import java.util.HashSet;

/** A pop-up menu for a tray icon; a chosen item reaches SystemTrayCallback.OnMenuCommand. */
public class SystemTrayMenu {
    static {
        String path = System.getProperty("nuv.app.path");
        if (path != null) {
            System.load(path);
        }
    }

    /** The native menu handle. */
    protected int h;
    /** The sub-menus appended to this menu, kept alive as long as it is. */
    protected HashSet popups;

    public SystemTrayMenu() {
        h = 0;
        popups = new HashSet();
        init();
    }

    public native void Append(String text, int id);

    public native void Append(String text, SystemTrayMenu submenu);

    public native void AppendSeparator();

    public HashSet getSubmenu() {
        return popups;
    }

    public native void Popup();

    protected native void init();

    protected native void finalize();
}
