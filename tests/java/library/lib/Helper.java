package lib;

// Lives only in a JAR of a libs folder.
public class Helper {}
