package signed;

public class SignedGreeter implements merged.Greeter {
    public String greet() { return "signed"; }
}
