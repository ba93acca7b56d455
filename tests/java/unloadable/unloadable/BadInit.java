package unloadable;

// Its static initialiser throws, so the class cannot be initialised.
public class BadInit {
    static final int VALUE = compute();

    static int compute() {
        throw new IllegalStateException("no configuration for BadInit");
    }

    public static void main(String[] args) {
        System.out.println("BadInit main " + VALUE);
    }
}
