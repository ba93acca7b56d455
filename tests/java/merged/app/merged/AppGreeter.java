package merged;

public class AppGreeter implements Greeter {
    public String greet() { return "app"; }
}
