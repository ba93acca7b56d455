package tray;

import com.kestovan.nuv.SystemTray;
import com.kestovan.nuv.SystemTrayCallback;

// Shows three icons, which the shell keeps telling that the mouse moves over them, and returns
// from main. With "lives" it goes on in a non-daemon thread, as tray applications do, until the
// menu item 7 is chosen, and prints how many moves reached it after main had returned.
public class Flood implements SystemTrayCallback {
    static final Object lock = new Object();
    static boolean mainReturned;
    static boolean chosen;
    static int movesAfterMain;

    static void print(String line) {
        System.out.println(line);
        System.out.flush();
    }

    public void OnMouseClick(SystemTray tray, int message) {
        synchronized (lock) {
            if (mainReturned) ++movesAfterMain;
        }
    }

    public void OnMenuCommand(int id) {
        synchronized (lock) {
            chosen = id == 7;
            lock.notifyAll();
        }
    }

    public static void main(String[] args) throws Exception {
        SystemTray.setSystemTrayCallback(new Flood());
        for (int i = 1; i <= 3; ++i) new SystemTray(1, "flooded " + i).Show();
        print("ready");
        Thread.sleep(200);
        if (args.length > 0 && args[0].equals("lives")) {
            new Thread() {
                public void run() {
                    long deadline = System.currentTimeMillis() + 30000;
                    synchronized (lock) {
                        try {
                            while (!chosen && System.currentTimeMillis() < deadline) lock.wait(100);
                        } catch (InterruptedException e) {
                            return;
                        }
                        print("chosen " + chosen + " moves after main " + (movesAfterMain > 0 ? "some" : "none"));
                    }
                }
            }.start();
        }
        synchronized (lock) {
            mainReturned = true;
        }
        print("main returns");
    }
}
