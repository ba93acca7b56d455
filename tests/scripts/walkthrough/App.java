package com.example;

import com.kestovan.nuv.SplashScreen;

// An application as the README's walk-through writes one: it asks for the splash, which exists only
// under the launcher, and closes it.
public class App {
    public static void main(String[] args) {
        SplashScreen splash = SplashScreen.getSplashScreen();
        System.out.println(splash != null ? "splash: shown" : "splash: none");
        if (splash != null) splash.close();
        System.out.println("tray available: " + (System.getProperty("nuv.app.path") != null));
    }
}
