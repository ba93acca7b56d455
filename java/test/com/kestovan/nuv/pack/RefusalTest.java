package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Every refusal exits with 1, prints one message and leaves no file behind. */
class RefusalTest {
    @TempDir static Path inputs;
    @TempDir Path out;

    @BeforeEach
    void makeInputs() throws IOException {
        if (Files.exists(inputs.resolve("app.jar"))) return;
        new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(inputs.resolve("app.jar"));
        new JarBuilder().deflated("app/Main.class", CLASS).write(inputs.resolve("nomain.jar"));
        Files.write(inputs.resolve("text.jar"), bytes("just text, no archive"));
        // The second entry's local header overwritten: only its central record is left.
        Path damaged = new JarBuilder().noManifest().stored("a.txt", bytes("first")).stored("b.txt", bytes("second"))
            .write(inputs.resolve("damaged.jar"));
        byte[] b = Files.readAllBytes(damaged);
        int second = 4;
        while (Bytes.u32(b, second) != 0x04034B50L) second++;
        b[second] = 0;
        Files.write(damaged, b);
        Files.write(inputs.resolve("text.ico"), bytes("not an icon at all"));
        Files.write(inputs.resolve("short.ico"), new byte[] {0, 0, 1, 0, 2, 0, 16, 16});
        Files.write(inputs.resolve("text.png"), bytes("not an image"));
        Files.write(inputs.resolve("zero.conf"), new byte[] {'o', 'p', 't', 'i', 'o', 'n', ' ', 0, '\n'});
        Files.write(inputs.resolve("signature.conf"), bytes("option -Dx=PK\u0005\u0006\n"));
        Files.write(inputs.resolve("bom.conf"), new byte[] {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF, 'm', 'i', 'n', 'j', 'r', 'e', ' ', '8'});
        Files.write(inputs.resolve("main.conf"), bytes("mainclass app.Main\n"));
        Files.write(inputs.resolve("minjre.conf"), bytes("minjre 1.6\nMINJRE 1.8\n"));
        char[] pad = new char[Configuration.MAX_COMMENT];
        Arrays.fill(pad, 'x');
        Files.write(inputs.resolve("long.conf"), bytes("option -Dpad=" + new String(pad) + "\n"));
    }

    static Stream<Arguments> refusals() {
        return Stream.of(
            refusal("no --jar given: which application should be packed?"),
            refusal("-o needs a value", "--jar", "@app.jar", "-o"),
            refusal("--jar @missing.jar: no such file", "--jar", "@missing.jar"),
            refusal("--jar @text.jar is not a JAR or ZIP archive (zip END header not found)", "--jar", "@text.jar"),
            refusal("--jar @damaged.jar: the entry b.txt is damaged", "--jar", "@damaged.jar", "--main-class", "a", "--no-check"),
            refusal("--config @missing.conf: no such file", "--jar", "@app.jar", "--config", "@missing.conf"),
            refusal("--icon @missing.ico: no such file", "--jar", "@app.jar", "--icon", "@missing.ico"),
            refusal("--icon @text.ico is not an icon file (.ico): no icon file header", "--jar", "@app.jar", "--icon", "@text.ico"),
            refusal("--tray-icon 5=@short.ico is not an icon file (.ico): its directory is cut short",
                    "--jar", "@app.jar", "--tray-icon", "5=@short.ico"),
            refusal("--splash @text.png: cannot read the image (BMP, PNG, GIF or JPEG)", "--jar", "@app.jar", "--splash", "@text.png"),
            refusal("--splash @missing.png: no such file", "--jar", "@app.jar", "--splash", "@missing.png"),
            refusal("no main class: give --main-class, or a Main-Class in the manifest of --jar @nomain.jar", "--jar", "@nomain.jar"),
            refusal("the main class app.Start (--main-class app.Start) is not in the archive: no app/Start.class"
                    + " (give --no-check if it comes from the class path at run time)", "--jar", "@app.jar", "--main-class", "app.Start"),
            refusal("minjre \"java8\" (--minjre java8) is not a version such as 1.8 or 11", "--jar", "@app.jar", "--minjre", "java8"),
            refusal("minjre \"1.8+\" (--minjre 1.8+) is not a version such as 1.8 or 11", "--jar", "@app.jar", "--minjre", "1.8+"),
            refusal("minjre is set twice (--config @minjre.conf; --config @minjre.conf); the launcher would use only the first",
                    "--jar", "@app.jar", "--config", "@minjre.conf"),
            refusal("mainclass is set twice (--main-class app.Main; --config @main.conf); the launcher would use only the first",
                    "--jar", "@app.jar", "--config", "@main.conf", "--main-class", "app.Main"),
            refusal("jre_order \"csx\" (--jre-order csx) may hold only the letters c (jvmdll), s (JavaSoft registry),"
                    + " i (IBM registry), e (JRE_HOME, JAVA_HOME), j (JavaSoft keys of Java 9 and later) and a (Eclipse Adoptium)",
                    "--jar", "@app.jar", "--jre-order", "csx"),
            refusal("the configuration is 51235 bytes; at most 51200 fit in the archive comment",
                    "--jar", "@app.jar", "--config", "@long.conf"),
            refusal("--config @zero.conf: the configuration must not contain a zero byte", "--jar", "@app.jar", "--config", "@zero.conf"),
            refusal("the configuration must not contain the bytes PK\\x05\\x06 (the archive's end-record signature),"
                    + " which would cut it short", "--jar", "@app.jar", "--config", "@signature.conf"),
            refusal("--config @bom.conf starts with a UTF-8 byte-order mark, which would hide its first line from the launcher;"
                    + " save it without one, in the code page of the machines it runs on", "--jar", "@app.jar", "--config", "@bom.conf"),
            refusal("--option: a value must be a single line", "--jar", "@app.jar", "--option", "-Da=1\n-Db=2"),
            refusal("--property x=\u4F60: cannot be written in windows-1252; give --encoding the code page of the machines it runs on",
                    "--jar", "@app.jar", "--property", "x=\u4F60"),
            refusal("--property debug: give it as name=value", "--jar", "@app.jar", "--property", "debug"),
            refusal("--tray-icon 1=app.ico: icon 1 is the program's own icon; give that with --icon",
                    "--jar", "@app.jar", "--tray-icon", "1=app.ico"),
            refusal("--tray-icon 70000=a.ico: give it as ID=file.ico with an ID from 2 to 65535", "--jar", "@app.jar", "--tray-icon", "70000=a.ico"),
            refusal("--version Build=7: give it as KEY=VALUE with KEY one of FileVersion, ProductVersion, ProductName,"
                    + " CompanyName, FileDescription, LegalCopyright, OriginalFilename", "--jar", "@app.jar", "--version", "Build=7"),
            refusal("--version FileVersion=v1: not a version number such as 1.2.3.4", "--jar", "@app.jar", "--version", "FileVersion=v1"),
            refusal("--version FileVersion=1.70000: each part is at most 65535", "--jar", "@app.jar", "--version", "FileVersion=1.70000"),
            refusal("--encoding klingon: this Java knows no such code page", "--jar", "@app.jar", "--encoding", "klingon"),
            refusal("unknown flag --icons; see java -jar nuvpack.jar help", "--jar", "@app.jar", "--icons", "a.ico"),
            refusal("--launcher @app.jar: the launcher is not a Windows executable image", "--jar", "@app.jar", "--launcher", "@app.jar"));
    }

    private static Arguments refusal(String message, String... flags) { return Arguments.of(message, flags); }

    /** "@name" stands for the input file of that name. */
    private static String resolve(String text) { return text.replace("@", inputs.toString() + "/"); }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusals")
    void refusesWithAMessageAndWritesNothing(String message, String[] flags) throws Exception {
        List<Object> args = new ArrayList<>(Arrays.asList("build"));
        for (String flag : flags) args.add(resolve(flag));
        if (!args.contains("--launcher")) args.addAll(1, Arrays.asList("--launcher", LAUNCHER));
        if (!args.contains("-o")) args.addAll(Arrays.asList("-o", out.resolve("app.exe")));
        Run run = nuvpack(args.toArray());
        assertEquals(1, run.code, run.err);
        assertEquals("nuvpack: " + resolve(message) + "\n", run.err);
        try (Stream<Path> left = Files.list(out)) {
            assertEquals("", left.map(Path::toString).collect(Collectors.joining(" ")), "files left behind");
        }
    }

    @Test
    void withoutAnOutputNothingIsBuilt() {
        Run run = nuvpack("build", "--jar", inputs.resolve("app.jar"));
        assertEquals(1, run.code);
        assertEquals("nuvpack: no -o given: where should the program be written?\n", run.err);
    }

    @Test
    void aFailedBuildKeepsTheEarlierProgram() throws Exception {
        Path exe = out.resolve("app.exe");
        nuvpack("build", "--jar", inputs.resolve("app.jar"), "--launcher", LAUNCHER, "-o", exe).ok();
        byte[] before = Files.readAllBytes(exe);
        assertEquals(1, nuvpack("build", "--jar", inputs.resolve("app.jar"), "--launcher", LAUNCHER, "--minjre", "x", "-o", exe).code);
        assertArrayEquals(before, Files.readAllBytes(exe));
        try (Stream<Path> left = Files.list(out)) {
            assertEquals(1, left.count());
        }
    }
}
