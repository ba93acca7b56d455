package release;

public class Where {
    public static String release() { return "base"; }
}
