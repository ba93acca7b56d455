package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.jar.JarFile;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

class ArchiveLayoutTest {
    @TempDir Path folder;

    private Path app() throws IOException {
        byte[] text = new byte[5000];
        for (int i = 0; i < text.length; i++) text[i] = (byte) ('a' + i % 7);
        return new JarBuilder().mainClass("app.Main")
            .folder("app/").deflated("app/Main.class", CLASS).stored("app/stored.txt", bytes("kept as it is"))
            .deflated("app/big.txt", text).write(folder.resolve("app.jar"));
    }

    private static Map<String, byte[]> contents(Path archive) throws IOException {
        Map<String, byte[]> found = new LinkedHashMap<>();
        try (ZipFile zip = new ZipFile(archive.toFile())) {
            for (ZipEntry e : Collections.list(zip.entries()))
                try (InputStream in = zip.getInputStream(e)) {
                    java.io.ByteArrayOutputStream b = new java.io.ByteArrayOutputStream();
                    byte[] buffer = new byte[4096];
                    for (int n; (n = in.read(buffer)) > 0; ) b.write(buffer, 0, n);
                    found.put(e.getName(), b.toByteArray());
                }
        }
        return found;
    }

    @Test
    void everyReaderListsEveryEntryAtOffsetsFromTheStartOfTheFile() throws Exception {
        Path jar = app(), exe = folder.resolve("app.exe");
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "-o", exe).ok();

        Map<String, byte[]> source = contents(jar), packed = contents(exe);
        for (Map.Entry<String, byte[]> e : source.entrySet())
            assertArrayEquals(e.getValue(), packed.get(e.getKey()), e.getKey());

        // The end record's central directory offset plus its size lands on the record itself.
        byte[] b = Files.readAllBytes(exe);
        int record = lastEndRecord(b);
        assertEquals(record, Bytes.u32(b, record + 16) + Bytes.u32(b, record + 12));
        assertEquals(b.length - record - 22, Bytes.u16(b, record + 20), "comment length field");

        Output unzip = command(folder, new LinkedHashMap<>(), "unzip", "-t", exe.toString());
        assertEquals(0, unzip.code, unzip::text);
        assertFalse(unzip.text().contains("warning"), unzip::text);
        for (String name : source.keySet()) assertTrue(unzip.text().contains("testing: " + name), name);
    }

    @Test
    void storedEntriesStayStoredAndCompressedOnesKeepTheirBytes() throws Exception {
        Path jar = app(), exe = folder.resolve("app.exe");
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "-o", exe).ok();
        try (ZipFile in = new ZipFile(jar.toFile()); ZipFile out = new ZipFile(exe.toFile())) {
            for (ZipEntry e : Collections.list(in.entries())) {
                ZipEntry packed = out.getEntry(e.getName());
                assertEquals(e.getMethod(), packed.getMethod(), e.getName());
                assertEquals(e.getCompressedSize(), packed.getCompressedSize(), e.getName());
                assertEquals(e.getCrc(), packed.getCrc(), e.getName());
                assertEquals(e.getTime(), packed.getTime(), e.getName());
            }
        }
    }

    @Test
    void laterJarsMergeTheirManifestsAreDroppedAndFoldersMayRepeat() throws Exception {
        Path first = app();
        Path second = new JarBuilder().mainClass("lib.Other").folder("app/").deflated("lib/Util.class", CLASS)
            .write(folder.resolve("lib.jar"));
        Path exe = folder.resolve("app.exe");
        nuvpack("build", "--jar", first, "--jar", second, "--launcher", LAUNCHER, "-o", exe).ok();
        try (JarFile jar = new JarFile(exe.toFile())) {
            assertEquals("app.Main", jar.getManifest().getMainAttributes().getValue("Main-Class"));
            assertNotNull(jar.getEntry("lib/Util.class"));
            List<String> names = new ArrayList<>();
            for (ZipEntry e : Collections.list(jar.entries())) names.add(e.getName());
            assertEquals(1, Collections.frequency(names, "META-INF/MANIFEST.MF"));
            assertEquals(1, Collections.frequency(names, "app/"));
        }
    }

    @Test
    void aDuplicateEntryNamesBothJars() throws Exception {
        Path first = app();
        Path second = new JarBuilder().deflated("app/Main.class", CLASS).write(folder.resolve("other.jar"));
        Run run = nuvpack("build", "--jar", first, "--jar", second, "--launcher", LAUNCHER, "-o", folder.resolve("app.exe"));
        assertEquals(1, run.code);
        assertEquals("nuvpack: duplicate entry app/Main.class in --jar " + first + " and --jar " + second + "\n", run.err);
    }

    @Test
    void oneSummaryLineAndNoProgressForASmallArchive() throws Exception {
        Path exe = folder.resolve("dist/windows/app.exe");
        Run small = nuvpack("build", "--jar", app(), "--launcher", LAUNCHER, "-o", exe).ok();
        int supportClasses = Builder.supportClasses(new LinkedHashMap<>()).size();
        assertEquals("nuvpack: wrote " + exe + ": " + Files.size(exe) + " bytes, " + (5 + supportClasses)
            + " archive entries (" + supportClasses + " support classes added), "
            + PeImage.read(Files.readAllBytes(LAUNCHER)).resources().count() + " resources\n", small.out);
        assertEquals("", small.err);
        assertEquals("rw-r--r--", java.nio.file.attribute.PosixFilePermissions.toString(Files.getPosixFilePermissions(exe)),
            "readable by all like any file the build writes");
    }

    static Stream<Arguments> largeArchives() {
        return Stream.of(
            Arguments.of("51 MB of data, on a terminal: one line rewritten in place", 51, 0, true),
            Arguments.of("51 MB of data, to a file: a line every 10%", 51, 0, false),
            Arguments.of("48 MB of data in 20000 entries, over 50 MB with their headers", 48, 20000, false));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("largeArchives")
    void archivesOver50MBShowTheirProgress(String description, int megabytes, int entries, boolean terminal) throws Exception {
        byte[] noise = new byte[megabytes * 1024 * 1024];
        new java.util.Random(7).nextBytes(noise);
        JarBuilder jar = new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).stored("data.bin", noise);
        for (int i = 0; i < entries; i++) jar.stored(String.format("app/resources/a-name-as-long-as-real-ones-are/%08d.txt", i), new byte[0]);
        Path big = jar.write(folder.resolve("big.jar")), exe = folder.resolve("app.exe");
        Object[] args = {"build", "--jar", big, "--launcher", LAUNCHER, "-o", exe};
        Run large = (terminal ? nuvpackOnTerminal(args) : nuvpack(args)).ok();
        String last = "nuvpack: archive 100% (" + megabytes + " of " + megabytes + " MB)";
        if (terminal) {
            assertTrue(large.err.startsWith("\rnuvpack: archive 0% "), large.err);
            assertTrue(large.err.endsWith("\r" + last + "\n"), large.err);
            assertEquals(1, large.err.split("\n").length, large.err);
            return;
        }
        assertFalse(large.err.contains("\r"), large.err);
        List<String> lines = Arrays.asList(large.err.split("\n"));
        assertEquals(11, lines.size(), large.err);
        for (int i = 0; i < lines.size(); i++) assertTrue(lines.get(i).startsWith("nuvpack: archive " + i * 10 + "% ("), large.err);
        assertEquals(last, lines.get(10));
    }

    @Test
    void aPackedProgramCanBePackedAgain() throws Exception {
        Path exe = folder.resolve("app.exe"), again = folder.resolve("again.exe");
        nuvpack("build", "--jar", app(), "--launcher", LAUNCHER, "-o", exe).ok();
        nuvpack("build", "--jar", exe, "--launcher", LAUNCHER, "--minjre", "11", "-o", again).ok();
        assertEquals(contents(exe).keySet(), contents(again).keySet());
        nuvpack("build", "--jar", again, "--launcher", LAUNCHER, "--minjre", "17", "-o", again).ok();
        assertEquals(contents(exe).keySet(), contents(again).keySet(), "packed onto itself");
        assertTrue(nuvpack("inspect", again).ok().out.contains("    minjre 17\n"));
    }

    @Test
    void supportClassesAreAddedUnlessTheApplicationHasThem() throws Exception {
        byte[] index = Builder.resource("support/index");
        List<String> carried = new ArrayList<>();
        for (String name : new String(index == null ? new byte[0] : index, "UTF-8").split("\n"))
            if (!name.isEmpty()) carried.add(name);
        org.junit.jupiter.api.Assumptions.assumeFalse(carried.isEmpty(), "this nuvpack.jar carries no support classes");

        byte[] own = bytes("the application's own copy");
        Path jar = new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS)
            .stored("com/kestovan/nuv/" + carried.get(0), own).write(folder.resolve("app.jar"));
        Path exe = folder.resolve("app.exe");
        Run run = nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "-o", exe).ok();
        Map<String, byte[]> packed = contents(exe);
        assertArrayEquals(own, packed.get("com/kestovan/nuv/" + carried.get(0)));
        for (String name : carried.subList(1, carried.size()))
            assertArrayEquals(Builder.resource("support/com/kestovan/nuv/" + name), packed.get("com/kestovan/nuv/" + name), name);
        assertTrue(run.out.contains("(" + (carried.size() - 1) + " support classes added)"), run.out);
    }

    @Test
    void theStandInRuntimeFindsTheMainClassInThePackedProgram() throws Exception {
        Path config = folder.resolve("app.conf");
        Files.write(config, bytes(RUNTIME_LINE + "\n"));
        Path exe = folder.resolve("app.exe");
        nuvpack("build", "--jar", app(), "--config", config, "--launcher", LAUNCHER, "-o", exe).ok();
        List<String> log = launch(exe, "app.Main:main");
        assertTrue(log.stream().anyMatch(l -> l.startsWith("FindClass found app/Main from ")), String.join("\n", log));
        assertTrue(log.contains("main app/Main length=0"), String.join("\n", log));
    }

    static int lastEndRecord(byte[] b) {
        for (int at = b.length - 22; at >= 0; at--) if (Bytes.u32(b, at) == 0x06054B50L) return at;
        return -1;
    }
}
