package demo;

public class Hello {
    public static void main(String[] args) {
        System.out.println("Hello from nuv, " + args.length + " argument(s)");
        for (String arg : args) System.out.println("  [" + arg + "]");
    }
}
