package probe;

import java.io.File;

// Prints what a launched application sees, a "name=value" line each, then does what the
// properties probe.* ask for.
public class Main {
    private static final String[] shown = {
        "nuv.app.path", "application.home", "java.class.path", "user.dir", "from.option", "from.property",
    };

    public static void main(String[] args) throws Exception {
        System.out.println("args=" + args.length);
        for (int i = 0; i < args.length; i++) System.out.println("arg[" + i + "]=" + args[i]);
        for (String name : shown) System.out.println(name + "=" + System.getProperty(name));

        String load = System.getProperty("probe.load");
        if (load != null) System.out.println("loaded " + Class.forName(load).getName());
        String file = System.getProperty("probe.file");
        if (file != null) System.out.println("file " + file + " exists=" + new File(file).exists());
        String threadMs = System.getProperty("probe.thread.ms");
        if (threadMs != null) startWorker(Long.parseLong(threadMs));
        if (System.getProperty("probe.throw") != null) throw new IllegalStateException("thrown by probe.Main");
        System.out.println("main end");
        System.out.flush();
    }

    // A non-daemon thread that outlives main.
    private static void startWorker(final long milliseconds) {
        Thread worker = new Thread() {
            public void run() {
                try {
                    Thread.sleep(milliseconds);
                } catch (InterruptedException e) {
                    return;
                }
                System.out.println("worker end");
                System.out.flush();
            }
        };
        worker.start();
    }
}
