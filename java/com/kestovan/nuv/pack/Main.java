package com.kestovan.nuv.pack;

import java.io.Console;
import java.io.PrintStream;
import java.nio.charset.Charset;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** java -jar nuvpack.jar build|inspect|help ... */
public final class Main {
    static final String USAGE = String.join("\n",
        "usage: java -jar nuvpack.jar build --jar app.jar [flags] -o app.exe",
        "       java -jar nuvpack.jar inspect app.exe [--encoding CHARSET]",
        "",
        "build: the nuv launcher with the application's JARs appended as one archive whose",
        "comment holds the configuration lines.",
        "  --jar FILE            application JAR; repeat to merge several (the first one's manifest is kept)",
        "  --main-class NAME     class whose main is called; default: Main-Class of the first JAR",
        "  --option TEXT         one JVM option, e.g. -Xmx512m (repeatable)",
        "  --property NAME=VALUE one system property, passed as -DNAME=VALUE (repeatable)",
        "  --minjre VERSION      lowest accepted Java version, e.g. 1.8 or 11",
        "  --jre-order LETTERS   order of runtime sources: c jvmdll, s JavaSoft registry, i IBM registry,",
        "                        e JRE_HOME/JAVA_HOME, j JavaSoft keys of Java 9+, a Eclipse Adoptium",
        "                        (default csieja)",
        "  --jvmdll PATH         runtime library to try for source c",
        "  --classpath PATHS     further class-path entries, separated by ; (repeatable)",
        "  --libs FOLDER         folder whose .jar and .zip files join the class path (repeatable)",
        "  --forcecwd FOLDER     working directory, relative to the program's folder",
        "  --config FILE         key value lines (the same keys) taken as they are, before the flags' lines",
        "  --encoding CHARSET    code page of the target machines for the flags' values (default windows-1252)",
        "  --icon FILE.ico       the program's icon",
        "  --tray-icon ID=FILE.ico  an icon resource the application shows by id (2-65535; repeatable)",
        "  --splash IMAGE        splash screen: BMP, PNG, GIF or JPEG (stored as bitmap 100)",
        "  --version KEY=VALUE   version information: FileVersion, ProductVersion, ProductName,",
        "                        CompanyName, FileDescription, LegalCopyright, OriginalFilename (repeatable)",
        "  --no-check            do not require the main class to be in the archive",
        "  --console             the console launcher: a command-line program with the console's standard",
        "                        streams, launch failures on standard error and java's exit status",
        "  --signature-size N    make room in the archive comment for an Authenticode certificate table of",
        "                        N bytes appended by signing, so that HotSpot runtimes read the signed program",
        "  --signature-like FILE the same, N taken from FILE, a program signed as this one will be",
        "  --arch x86|x64        the launcher for a 32-bit (x86, the default) or a 64-bit (x64) Java runtime",
        "  --launcher FILE       another launcher (nuv.exe or nuv64.exe) than the one this nuvpack.jar carries",
        "  -o, --output FILE     the program to write",
        "",
        "inspect: the launcher's machine, the configuration, archive, support classes, resources,",
        "version info and signature of a packed program, and whether HotSpot runtimes read its archive.",
        "",
        "--debug (with either command): on a failure nuvpack did not foresee, its stack trace.");

    private Main() {}

    public static void main(String[] args) {
        System.exit(run(args, System.out, System.err, onTerminal()));
    }

    /** Whether a person watches the output; Java 22 and later have a console whatever the streams are, and say. */
    private static boolean onTerminal() {
        Console console = System.console();
        if (console == null) return false;
        try {
            return (Boolean) Console.class.getMethod("isTerminal").invoke(console);
        } catch (ReflectiveOperationException e) {
            return true;
        }
    }

    /** `terminal`: standard error is a terminal, where a progress line can be rewritten in place. */
    static int run(String[] args, PrintStream out, PrintStream err, boolean terminal) {
        List<String> given = new ArrayList<>(Arrays.asList(args));
        boolean debug = given.remove("--debug");
        args = given.toArray(new String[0]);
        if (args.length == 0 || Arrays.asList("help", "-h", "--help").contains(args[0])) {
            (args.length == 0 ? err : out).println(USAGE);
            return args.length == 0 ? 2 : 0;
        }
        String[] rest = Arrays.copyOfRange(args, 1, args.length);
        Inputs.forget();
        try {
            switch (args[0]) {
                case "build":
                    build(rest, out, err, terminal);
                    return 0;
                case "inspect":
                    inspect(rest, out);
                    return 0;
                default:
                    err.println("nuvpack: unknown command " + args[0] + "\n" + USAGE);
                    return 2;
            }
        } catch (PackException e) {
            err.println("nuvpack: " + e.getMessage());
            return 1;
        } catch (RuntimeException | Error e) {
            // A fault of nuvpack's own, or the heap running out: one line all the same.
            String input = Inputs.lastOpened();
            err.println("nuvpack: " + (input == null ? "" : input + ": ") + "unexpected " + e
                + (debug ? "" : " (--debug shows where)"));
            if (debug) e.printStackTrace(err);
            return 1;
        }
    }

    /**
     * `build` with its flags, for a caller in this VM such as a build tool's plugin: a refusal is
     * thrown with its one-line message. `terminal` as for {@link #run}.
     */
    public static void build(String[] flags, PrintStream out, PrintStream err, boolean terminal) throws PackException {
        Inputs.forget();
        new Builder(BuildOptions.parse(flags), out, err, terminal).run();
    }

    private static void inspect(String[] args, PrintStream out) throws PackException {
        String program = null;
        Charset charset = Charset.forName("windows-1252");
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals("--encoding") && i + 1 < args.length) charset = BuildOptions.charset(args[++i]);
            else if (program == null && !args[i].startsWith("-")) program = args[i];
            else throw new PackException("inspect takes one program and optionally --encoding CHARSET");
        }
        if (program == null) throw new PackException("inspect needs the program to look at");
        Inspector.run(Paths.get(program), charset, out);
    }
}
