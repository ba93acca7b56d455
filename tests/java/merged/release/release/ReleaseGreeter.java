package release;

public class ReleaseGreeter implements merged.Greeter {
    public String greet() { return "release"; }
}
