package com.kestovan.nuv;

/**
 * The splash screen the launcher shows while the application starts. Every
 * object stands for the one splash of the process.
 */
public final class SplashScreen {
    static {
        // The launcher passes its own path: it exports these natives itself.
        String launcher = System.getProperty("nuv.app.path");
        if (launcher != null) System.load(launcher);
    }

    public SplashScreen() {
    }

    /** The splash screen while it shows, else null; always null outside the launcher. */
    public static SplashScreen getSplashScreen() {
        // Outside the launcher (java -jar, an IDE) no splash shows and the natives are not there.
        if (System.getProperty("nuv.app.path") == null) return null;
        return nativeGetSplashScreen();
    }

    /** Closes the splash after the given milliseconds; a negative value cancels a pending close. */
    public void autoClose(int milliseconds) {
        nativeAutoClose(milliseconds);
    }

    /** Closes the splash at once. */
    public void close() {
        nativeClose();
    }

    protected static native SplashScreen nativeGetSplashScreen();

    protected native void nativeAutoClose(int milliseconds);

    protected native void nativeClose();
}
