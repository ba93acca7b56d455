package tray;

import com.kestovan.nuv.SystemTray;
import com.kestovan.nuv.SystemTrayCallback;

// Shows two icons and ends with System.exit: "main STATUS" from main; "callback" from the menu
// item's callback, with the item's id as the status, once main has returned and a non-daemon
// thread keeps the application alive; with "later", that thread shows the icon, after main.
public class Exit implements SystemTrayCallback {
    static void print(String line) {
        System.out.println(line);
        System.out.flush();
    }

    public void OnMouseClick(SystemTray tray, int message) {}

    public void OnMenuCommand(int id) {
        print("exit " + id);
        System.exit(id);
    }

    public static void main(String[] args) throws Exception {
        if (args[0].equals("later")) {
            startTrayAfterMain(Thread.currentThread());
            print("main returns");
            return;
        }
        SystemTray.setSystemTrayCallback(new Exit());
        new SystemTray(1, "first").Show();
        new SystemTray(1, "second").Show();
        print("ready");
        if (args[0].equals("main")) System.exit(Integer.parseInt(args[1]));
        new Thread() {
            public void run() {
                try {
                    Thread.sleep(30000);
                } catch (InterruptedException e) {
                }
            }
        }.start();
        print("main returns");
    }

    // The first tray call comes from a non-daemon thread once main has ended.
    static void startTrayAfterMain(final Thread main) {
        new Thread() {
            public void run() {
                try {
                    main.join(5000);
                    Thread.sleep(300);
                    SystemTray.setSystemTrayCallback(new Exit());
                    new SystemTray(1, "later").Show();
                    print("ready later");
                    Thread.sleep(30000);
                } catch (InterruptedException e) {
                }
            }
        }.start();
    }
}
