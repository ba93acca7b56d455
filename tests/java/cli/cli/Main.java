package cli;

import java.io.BufferedReader;
import java.io.InputStreamReader;

// A command-line tool: copies standard input to standard output in capitals, says so on standard
// error, then ends as its first argument asks: "exit N", "throw", "thread" (a non-daemon thread
// ends after main) or nothing (main returns). A shutdown hook says when the VM shuts down.
public class Main {
    public static void main(String[] args) throws Exception {
        Runtime.getRuntime().addShutdownHook(new Thread() {
            public void run() {
                System.out.println("shutdown hook ran");
                System.out.flush();
            }
        });
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in));
        int count = 0;
        for (String line; (line = in.readLine()) != null; count++) System.out.println(line.toUpperCase());
        System.err.println(count + " line(s) read");
        String how = args.length > 0 ? args[0] : "";
        if (how.equals("exit")) System.exit(Integer.parseInt(args[1]));
        if (how.equals("throw")) throw new IllegalArgumentException("thrown by cli.Main");
        if (how.equals("thread")) {
            Thread worker = new Thread() {
                public void run() {
                    try {
                        Thread.sleep(1000);
                    } catch (InterruptedException e) {
                        return;
                    }
                    System.out.println("worker end");
                }
            };
            worker.start();
        }
        System.out.println("main end");
    }
}
