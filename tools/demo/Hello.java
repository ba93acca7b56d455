package demo;

import com.kestovan.nuv.SplashScreen;
import com.kestovan.nuv.SystemTray;

// The demo application: greets and lists its arguments. With the property demo.showcase.ms (as
// tools/run-demo packs it) it also closes the splash screen and shows a tray icon with a balloon
// for that long, through the support classes nuvpack adds.
public class Hello {
    public static void main(String[] args) throws InterruptedException {
        System.out.println("Hello from nuv, " + args.length + " argument(s)");
        for (String arg : args) System.out.println("  [" + arg + "]");
        String showcase = System.getProperty("demo.showcase.ms");
        if (showcase != null) showcase(Integer.parseInt(showcase));
        System.out.flush();
    }

    private static void showcase(int milliseconds) throws InterruptedException {
        SplashScreen splash = SplashScreen.getSplashScreen();
        System.out.println(splash != null ? "The splash screen shows; it closes in 2 s" : "No splash screen");
        if (splash != null) splash.autoClose(2000);
        // The tray needs the launcher's natives: run with java -jar, the demo only greets.
        if (System.getProperty("nuv.app.path") == null) return;
        SystemTray icon = new SystemTray(7, "Hello from nuv", "Started by nuv on " + System.getProperty("os.name"),
                                         "nuv demo", SystemTray.INFOTYPE_INFO);
        icon.Show();
        System.out.println("A tray icon with a balloon shows for " + milliseconds + " ms");
        System.out.flush();
        Thread.sleep(milliseconds);
        icon.Hide();
    }
}
