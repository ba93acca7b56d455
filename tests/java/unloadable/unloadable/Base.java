package unloadable;

// Left out of the JAR: the class that NeedsBase extends is missing.
public class Base {
}
