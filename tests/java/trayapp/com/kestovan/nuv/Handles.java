package com.kestovan.nuv;

// Reads the field h that the launcher's natives fill in, for the test to see what Java is given.
public final class Handles {
    private Handles() {
    }

    public static int of(SystemTray tray) {
        return tray.h;
    }

    public static int of(SystemTrayMenu menu) {
        return menu.h;
    }
}
