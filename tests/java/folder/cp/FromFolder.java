package cp;

// Lives only as a class file in a classpath folder.
public class FromFolder {}
