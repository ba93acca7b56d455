package com.example.greeter;

import com.kestovan.nuv.SplashScreen;
import com.kestovan.nuv.SystemTray;

// Closes the splash, shows its tray icon for a moment and greets as the pom's properties say.
public class Greeter {
    public static void main(String[] args) {
        SplashScreen splash = SplashScreen.getSplashScreen();
        System.out.println(splash != null ? "splash: shown" : "splash: none");
        if (splash != null) splash.close();
        // The tray needs the launcher, which sets this property.
        if (System.getProperty("nuv.app.path") != null) {
            SystemTray tray = new SystemTray(7, "Greeter");
            tray.Show();
            System.out.println("tray icon: shown");
            tray.Hide();
        }
        System.out.println(System.getProperty("greeter.greeting", "Hello") + ", " + (args.length > 0 ? args[0] : "world"));
    }
}
