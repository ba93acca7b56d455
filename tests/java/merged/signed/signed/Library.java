package signed;

public class Library {
    public static String greeting() { return "signed hello"; }
}
