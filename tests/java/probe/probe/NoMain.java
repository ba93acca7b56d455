package probe;

// A class that cannot be started: it has no main(String[]).
public class NoMain {
    public static void start(String[] args) {}
}
