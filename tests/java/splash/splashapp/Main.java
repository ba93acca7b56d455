package splashapp;

import com.kestovan.nuv.SplashScreen;

// Uses the launcher's splash screen as an application does; the first argument
// picks what it does, and it prints what it saw.
public class Main {
    public static void main(String[] args) throws Exception {
        String mode = args.length > 0 ? args[0] : "";
        SplashScreen splash = SplashScreen.getSplashScreen();
        System.out.println("shown=" + (splash != null));
        if (mode.equals("close")) {
            System.out.println("distinct=" + (splash != SplashScreen.getSplashScreen()));
            splash.close();
            splash.close();
            Thread.sleep(1000);
            System.out.println("after-close=" + SplashScreen.getSplashScreen());
        } else if (mode.equals("autoClose")) {
            splash.autoClose(5000);
            splash.autoClose(200);
            Thread.sleep(2500);
            System.out.println("after-autoClose=" + SplashScreen.getSplashScreen());
        } else if (mode.equals("keep")) {
            splash.autoClose(-1);
            // Outlives main: the launcher's close after main must not come.
            Thread later = new Thread() {
                public void run() {
                    try {
                        Thread.sleep(2000);
                        SplashScreen still = SplashScreen.getSplashScreen();
                        System.out.println("still-shown=" + (still != null));
                        if (still != null) still.close();
                    } catch (InterruptedException e) {
                        System.out.println("interrupted");
                    }
                }
            };
            later.start();
        }
        System.out.println("main end");
    }
}
