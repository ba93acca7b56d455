package release;

/** Loaded instead of the base class by a runtime of Java 9 or later. */
public class Where {
    public static String release() { return "9"; }
}
