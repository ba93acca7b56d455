package unloadable;

public class NeedsBase extends Base {
    public static void main(String[] args) {
        System.out.println("NeedsBase main");
    }
}
