package merged;

/** The service each library provides. */
public interface Greeter {
    String greet();
}
