package tray;

import com.kestovan.nuv.Handles;
import com.kestovan.nuv.SystemTray;
import com.kestovan.nuv.SystemTrayCallback;
import com.kestovan.nuv.SystemTrayMenu;

// Shows two tray icons and a menu, prints what its callback receives, pops the menu up from
// main once the menu item "Open" was chosen, and ends once it was chosen again, leaving one icon
// shown for the launcher to remove.
public class Main implements SystemTrayCallback {
    static SystemTray plain;
    static SystemTrayMenu menu;
    static final Object lock = new Object();
    static boolean opened;

    static void print(String line) {
        System.out.println(line);
        System.out.flush();
    }

    public void OnMouseClick(SystemTray tray, int message) {
        print("click " + (tray == plain ? "plain" : tray == null ? "null" : "other") + " " + message);
        if (message == SystemTray.RIGHT_CLICK) {
            menu.Popup();
            print("popup returned");
        }
    }

    public void OnMenuCommand(int id) {
        print("menu " + id);
        if (id == 7) {
            synchronized (lock) {
                opened = true;
                lock.notifyAll();
            }
        }
    }

    public static void main(String[] args) throws Exception {
        SystemTray.setSystemTrayCallback(new Main());
        plain = new SystemTray(1, "Real tip");
        SystemTray balloon = new SystemTray(1, "Balloon tip", "Real balloon", "Real title", SystemTray.INFOTYPE_INFO);
        plain.Show();
        balloon.Show();
        balloon.Change(0, "Changed tip");
        balloon.Hide();

        menu = new SystemTrayMenu();
        SystemTrayMenu more = new SystemTrayMenu();
        more.Append("Inner", 3);
        menu.Append("Open", 7);
        menu.AppendSeparator();
        menu.Append("More", more);
        print("submenu kept " + menu.getSubmenu().contains(more));
        print("handles " + Handles.of(plain) + " " + Handles.of(balloon) + " " + Handles.of(menu) + " "
                + Handles.of(more));

        // Objects dropped at once: their finalizers reach the natives on the finalizer thread.
        for (int i = 0; i < 20; ++i) {
            new SystemTray(1, "dropped " + i);
            new SystemTrayMenu().Append("dropped", i);
        }
        System.gc();
        print("ready");

        if (!waitForOpen()) return;
        menu.Popup();
        print("popup from main returned");
        print(waitForOpen() ? "done" : "timed out");
    }

    static boolean waitForOpen() throws InterruptedException {
        long deadline = System.currentTimeMillis() + 20000;
        synchronized (lock) {
            while (!opened && System.currentTimeMillis() < deadline) lock.wait(200);
            boolean was = opened;
            opened = false;
            return was;
        }
    }
}
