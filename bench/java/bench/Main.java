package bench;

// Returns at once; the line tells the benchmark that main has ended.
public class Main {
    public static void main(String[] args) {
        System.out.println("main-end");
    }
}
