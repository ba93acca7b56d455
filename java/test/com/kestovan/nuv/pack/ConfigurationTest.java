package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class ConfigurationTest {
    @TempDir Path folder;

    private Path jar(String mainClass) throws Exception {
        JarBuilder jar = new JarBuilder().deflated("app/Main.class", CLASS).deflated("app/Other.class", CLASS);
        if (mainClass != null) jar.mainClass(mainClass);
        return jar.write(folder.resolve("app.jar"));
    }

    /** The bytes after the end record. */
    private static byte[] comment(Path exe) throws Exception {
        byte[] b = Files.readAllBytes(exe);
        int record = ArchiveLayoutTest.lastEndRecord(b);
        return Arrays.copyOfRange(b, record + 22, b.length);
    }

    private byte[] pack(Object... flags) throws Exception {
        Path exe = folder.resolve("app.exe");
        Object[] args = new Object[flags.length + 5];
        args[0] = "build";
        System.arraycopy(flags, 0, args, 1, flags.length);
        System.arraycopy(new Object[] {"--launcher", LAUNCHER, "-o", exe}, 0, args, flags.length + 1, 4);
        nuvpack(args).ok();
        return comment(exe);
    }

    @Test
    void everyFlagGivesOneLineEachEndingInCrLf() throws Exception {
        byte[] comment = pack("--jar", jar(null), "--main-class", "app.Main", "--option", "-Xmx1g", "--option=-Dsilent",
            "--property", "app.mode=fast", "--minjre", "1.8", "--jre-order", "ecja", "--jvmdll", "jre\\bin\\client\\jvm.dll",
            "--classpath", "lib\\a.jar;lib\\b.jar", "--libs", "plugins", "--libs", "%APPDATA%\\app", "--forcecwd", "data");
        assertEquals("mainclass app.Main\r\noption -Xmx1g\r\noption -Dsilent\r\nproperty app.mode=fast\r\nminjre 1.8\r\n"
            + "jre_order ecja\r\njvmdll jre\\bin\\client\\jvm.dll\r\nclasspath lib\\a.jar;lib\\b.jar\r\nlibs plugins\r\n"
            + "libs %APPDATA%\\app\r\nforcecwd data\r\n", new String(comment, StandardCharsets.ISO_8859_1));
    }

    @Test
    void aConfigFileKeepsItsBytesAndLinesComeBeforeTheFlags() throws Exception {
        Path config = folder.resolve("app.conf");
        // LF, CR LF and CR line ends, an empty line, a note line and a Latin-1 byte.
        Files.write(config, new byte[] {'m', 'i', 'n', 'j', 'r', 'e', '=', '1', '.', '6', '\n', '\n',
            'n', 'o', 't', 'e', ' ', (byte) 0xE9, '\r', '\n', 'l', 'i', 'b', 's', ' ', 'x', '\r'});
        byte[] comment = pack("--jar", jar("app.Main"), "--config", config, "--option", "-Xss1m");
        assertEquals("mainclass app.Main\r\nminjre=1.6\r\nnote \u00E9\r\nlibs x\r\noption -Xss1m\r\n",
            new String(comment, StandardCharsets.ISO_8859_1));
    }

    @Test
    void theMainClassComesFromTheFirstJarsManifestUnlessGiven() throws Exception {
        assertEquals("mainclass app.Other\r\n", new String(pack("--jar", jar("app.Other")), StandardCharsets.US_ASCII));
        assertEquals("mainclass app.Main\r\n",
            new String(pack("--jar", jar("app.Other"), "--main-class", "app.Main"), StandardCharsets.US_ASCII));
    }

    @Test
    void noCheckLetsTheMainClassComeFromElsewhere() throws Exception {
        assertEquals("mainclass lib.Start\r\n",
            new String(pack("--jar", jar(null), "--main-class", "lib.Start", "--no-check"), StandardCharsets.US_ASCII));
    }

    @Test
    void valuesAreWrittenInTheTargetCodePage() throws Exception {
        assertArrayEquals("mainclass app.Main\r\nproperty user=Jos\u00E9\r\n".getBytes("windows-1252"),
            pack("--jar", jar("app.Main"), "--property", "user=Jos\u00E9"));
        assertArrayEquals("mainclass app.Main\r\nproperty title=\u4F60\u597D\r\n".getBytes("GBK"),
            pack("--jar", jar("app.Main"), "--encoding", "GBK", "--property", "title=\u4F60\u597D"));
    }

    @Test
    void aCommentOfTheLargestSizeTheLauncherReadsFits() throws Exception {
        String prefix = "mainclass app.Main\r\noption -Dpad=";
        char[] pad = new char[Configuration.MAX_COMMENT - prefix.length() - 2];
        Arrays.fill(pad, 'x');
        assertEquals(Configuration.MAX_COMMENT, pack("--jar", jar("app.Main"), "--option", "-Dpad=" + new String(pad)).length);
    }

    @Test
    void keysAreRecognisedAsTheLauncherMatchesThem() {
        String[][] cases = {
            {"mainclass app.Main", "mainclass"}, {"  MainClass=app.Main", "mainclass"}, {"MINJRE1.6", "minjre"},
            {"optional settings follow", "option"}, {"\tminjre 1.6", null}, {"note", null}, {"", null},
        };
        for (String[] c : cases)
            assertEquals(c[1], Configuration.keyOf(c[0].getBytes(StandardCharsets.US_ASCII)), c[0]);
        Configuration config = new Configuration(StandardCharsets.US_ASCII);
        assertEquals("= app.Main", config.valueOf(bytes("mainclass = = app.Main"), "mainclass"));
        assertEquals("1.6   ", config.valueOf(bytes(" minjre 1.6   "), "minjre"));
    }
}
