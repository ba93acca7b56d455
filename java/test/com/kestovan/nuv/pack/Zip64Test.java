package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** JARs with ZIP64 records: packed when what they hold fits the launcher's archive, refused when it does not. */
class Zip64Test {
    @TempDir Path folder;

    /** A JAR written by `zip -fz`, which gives every entry and the end of the archive their ZIP64 records. */
    private Path zipped() throws Exception {
        Path tree = folder.resolve("tree");
        Files.createDirectories(tree.resolve("META-INF"));
        Files.createDirectories(tree.resolve("app"));
        Files.write(tree.resolve("META-INF/MANIFEST.MF"), bytes("Manifest-Version: 1.0\r\nMain-Class: app.Main\r\n\r\n"));
        Files.write(tree.resolve("app/Main.class"), CLASS);
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 500; i++) text.append("line ").append(i).append('\n');
        Files.write(tree.resolve("app/data.txt"), bytes(text.toString()));
        Path jar = folder.resolve("zip64.jar");
        Output zip = command(tree, new LinkedHashMap<>(), "zip", "-q", "-r", "-fz", jar.toString(), "META-INF", "app");
        assertEquals(0, zip.code, zip::text);
        return jar;
    }

    /** The same with app/data.txt's size in its ZIP64 field made 5 GB. */
    private Path overFourGigabytes() throws Exception {
        Path jar = zipped();
        byte[] b = Files.readAllBytes(jar);
        String name = "app/data.txt";
        int at = 0;
        while (!(Bytes.u32(b, at) == 0x02014B50L && new String(b, at + 46, name.length(), "UTF-8").equals(name))) at++;
        assertEquals(0xFFFFFFFFL, Bytes.u32(b, at + 24), "zip -fz gives the size in the ZIP64 field");
        int extra = at + 46 + Bytes.u16(b, at + 28);
        while (Bytes.u16(b, extra) != 0x0001) extra += 4 + Bytes.u16(b, extra + 2);
        Bytes.put32(b, extra + 4, 0x40000000L);
        Bytes.put32(b, extra + 8, 1);
        Files.write(jar, b);
        return jar;
    }

    /** The support classes, so that none is added, and small entries up to `count` in all; the JDK writes ZIP64 records from 65535 on. */
    private Path entries(int count) throws Exception {
        JarBuilder jar = new JarBuilder().mainClass("app.Main");
        Map<String, byte[]> support = Builder.supportClasses(new LinkedHashMap<>());
        for (Map.Entry<String, byte[]> s : support.entrySet()) jar.stored(s.getKey(), s.getValue());
        jar.stored("app/Main.class", CLASS);
        for (int i = support.size() + 2; i < count; i++) jar.stored(String.format("app/r%05d", i), new byte[0]);
        return jar.write(folder.resolve("many.jar"));
    }

    static Stream<Arguments> archives() {
        return Stream.of(
            Arguments.of("a small archive written by zip -fz", "zipped", null),
            Arguments.of("65535 entries", "65535", null),
            Arguments.of("65536 entries", "65536", "the archive would hold more than 65535 entries"),
            Arguments.of("an entry over 4 GB", "over", "{jar}: the entry app/data.txt is larger than 4 GB, more than the launcher's archive holds"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("archives")
    void zip64ArchivesArePackedWithinTheLimits(String description, String kind, String refusal) throws Exception {
        Path jar = kind.equals("zipped") ? zipped() : kind.equals("over") ? overFourGigabytes() : entries(Integer.parseInt(kind));
        Path exe = folder.resolve("app.exe");
        Run run = nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "-o", exe);
        if (refusal != null) {
            assertEquals("nuvpack: " + refusal.replace("{jar}", "--jar " + jar) + "\n", run.err);
            assertFalse(Files.exists(exe));
            return;
        }
        run.ok();
        Map<String, byte[]> source = MergeTest.contents(jar), packed = MergeTest.contents(exe);
        for (Map.Entry<String, byte[]> e : source.entrySet()) assertArrayEquals(e.getValue(), packed.get(e.getKey()), e.getKey());
        if (kind.equals("65535")) assertEquals(65535, packed.size());
        try (ZipFile zip = new ZipFile(exe.toFile())) {
            for (ZipEntry e : Collections.list(zip.entries()))
                assertFalse(hasZip64Field(e.getExtra()), e.getName() + " written without a ZIP64 field");
        }
        byte[] b = Files.readAllBytes(exe);
        int record = ArchiveLayoutTest.lastEndRecord(b);
        assertNotEquals(0x07064B50L, Bytes.u32(b, record - 20), "no ZIP64 locator");
        Output unzip = command(folder, new LinkedHashMap<>(), "unzip", "-tq", exe.toString());
        assertEquals(0, unzip.code, unzip::text);
    }

    @Test
    void theLauncherFindsTheMainClassOfAZip64Jar() throws Exception {
        Path config = folder.resolve("app.conf");
        Files.write(config, bytes(RUNTIME_LINE + "\n"));
        Path exe = folder.resolve("app.exe");
        nuvpack("build", "--jar", zipped(), "--config", config, "--launcher", LAUNCHER, "-o", exe).ok();
        List<String> log = launch(exe, "app.Main:main");
        assertTrue(log.contains("main app/Main length=0"), String.join("\n", log));
    }

    private static boolean hasZip64Field(byte[] extra) {
        for (int at = 0; extra != null && at + 4 <= extra.length; at += 4 + Bytes.u16(extra, at + 2))
            if (Bytes.u16(extra, at) == 0x0001) return true;
        return false;
    }
}
