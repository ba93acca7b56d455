package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipInputStream;
import java.util.zip.ZipOutputStream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Which launcher build takes: the one of --arch that nuvpack.jar carries, or the one --launcher names. */
class LauncherChoiceTest {
    @TempDir Path folder;

    private Path build(String name, Object... flags) throws Exception {
        Path jar = folder.resolve("app.jar");
        if (!Files.exists(jar)) new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(jar);
        Path exe = folder.resolve(name);
        Object[] args = Stream.concat(Stream.of("build", "--jar", jar, "--icon", icon(folder.resolve("app.ico"), 0xFF2040C0, 16),
                                                "-o", exe), Arrays.stream(flags)).toArray();
        nuvpack(args).ok();
        return exe;
    }

    @Test
    void withoutArchTheProgramIsTheX86OneAsBefore() throws Exception {
        byte[] plain = Files.readAllBytes(build("plain.exe"));
        assertArrayEquals(plain, Files.readAllBytes(build("x86.exe", "--arch", "x86")));
        assertArrayEquals(plain, Files.readAllBytes(build("file.exe", "--launcher", LAUNCHER)));
        assertArrayEquals(plain, Files.readAllBytes(build("both.exe", "--launcher", LAUNCHER, "--arch", "x86")));
        assertTrue(nuvpack("inspect", folder.resolve("plain.exe")).ok().out
            .contains(".exe: " + plain.length + " bytes, launcher image " + PeImage.read(plain).imageLength()
                + " bytes\nmachine: x86, PE32 (0x014C), for a 32-bit Java runtime\n"));
    }

    @Test
    void archX64TakesTheX64Launcher() throws Exception {
        byte[] x64 = Files.readAllBytes(build("x64.exe", "--arch", "x64"));
        assertArrayEquals(x64, Files.readAllBytes(build("file.exe", "--launcher", LAUNCHER64)));
        assertArrayEquals(x64, Files.readAllBytes(build("both.exe", "--launcher", LAUNCHER64, "--arch", "x64")));
        assertEquals(0x8664, Bytes.u16(x64, Bytes.i32(x64, 0x3C) + 4));
        assertTrue(nuvpack("inspect", folder.resolve("x64.exe")).ok().out
            .contains("\nmachine: x64, PE32+ (0x8664), for a 64-bit Java runtime\nsubsystem: windows"));
    }

    @Test
    void inspectNamesAMachineNoLauncherIsBuiltFor() throws Exception {
        byte[] image = Files.readAllBytes(build("arm.exe", "--arch", "x64"));
        Bytes.put16(image, Bytes.i32(image, 0x3C) + 4, 0xAA64);
        Path arm = Files.write(folder.resolve("arm.exe"), image);
        assertTrue(nuvpack("inspect", arm).ok().out.contains("\nmachine: PE32+ (0xAA64), which no nuv launcher is built for\n"));
    }

    /** A copy of nuvpack.jar without `missing`, and with `replace` holding the bytes of `by`. */
    private Path nuvpackJar(String missing, String replace, String by) throws Exception {
        Path copy = folder.resolve("nuvpack-copy.jar");
        byte[] replacement = null;
        try (ZipInputStream in = new ZipInputStream(Files.newInputStream(NUVPACK_JAR))) {
            for (ZipEntry e; (e = in.getNextEntry()) != null; ) if (e.getName().equals(by)) replacement = in.readAllBytes();
        }
        try (ZipInputStream in = new ZipInputStream(Files.newInputStream(NUVPACK_JAR));
             ZipOutputStream out = new ZipOutputStream(Files.newOutputStream(copy))) {
            for (ZipEntry e; (e = in.getNextEntry()) != null; ) {
                if (e.getName().equals(missing)) continue;
                out.putNextEntry(new ZipEntry(e.getName()));
                if (e.getName().equals(replace)) out.write(replacement);
                else copy(in, out);
                out.closeEntry();
            }
        }
        return copy;
    }

    private static void copy(InputStream in, OutputStream out) throws Exception {
        byte[] buffer = new byte[8192];
        for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
    }

    static Stream<Arguments> damagedJars() {
        return Stream.of(
            Arguments.of("no x64 launcher", "launcher/nuv64.exe", "", "x64",
                         "nuvpack: this nuvpack.jar carries no x64 launcher (launcher/nuv64.exe); give one with --launcher"),
            Arguments.of("no x86 launcher", "launcher/nuv.exe", "", "x86",
                         "nuvpack: this nuvpack.jar carries no x86 launcher (launcher/nuv.exe); give one with --launcher"),
            Arguments.of("the x86 launcher in the x64 one's place", "", "launcher/nuv64.exe", "x64", "nuvpack: nuvpack.jar is damaged: its launcher/nuv64.exe is no x64 launcher"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("damagedJars")
    void aNuvpackJarWithoutTheLauncherOfTheArchRefusesInOneLine(String description, String missing, String replaced, String arch,
                                                               String message) throws Exception {
        Path jar = nuvpackJar(missing, replaced, "launcher/nuv.exe");
        new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(folder.resolve("app.jar"));
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        Output run = command(folder, new LinkedHashMap<>(), java, "-jar", jar.toString(), "build", "--jar", "app.jar",
                             "--arch", arch, "-o", "app.exe");
        assertEquals(1, run.code, run::text);
        assertEquals(Arrays.asList(message), run.lines);
        assertFalse(Files.exists(folder.resolve("app.exe")));
    }
}
