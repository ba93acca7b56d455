package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class InspectTest {
    @TempDir Path folder;

    @Test
    void showsConfigurationEntriesSupportClassesResourcesAndVersion() throws Exception {
        Path jar = new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(folder.resolve("app.jar"));
        Path exe = folder.resolve("app.exe");
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "--minjre", "1.8", "--splash", png(folder.resolve("s.png"), picture(4, 3)),
                "--tray-icon", "7=" + icon(folder.resolve("t.ico"), 0, 16), "--version", "FileVersion=3.1", "-o", exe).ok();
        String out = nuvpack("inspect", exe).ok().out;
        for (String expected : new String[] {
                "configuration (32 bytes):\n    mainclass app.Main\n    minjre 1.8\n",
                "offsets counted from the start of the file",
                "    bitmap 100, language 1033, 76 bytes: 4x3, 24-bit\n",
                "    icon 7, language 1033, 20 bytes: 16x16 32-bit\n",
                "    string table 1, language 2052, ",
                "    FileVersion: 3.1\n    (fixed) FileVersion: 3.1.0.0\n",
                "signed: no"})
            assertTrue(out.contains(expected), "no \"" + expected + "\" in\n" + out);
        int supportClasses = Builder.supportClasses(new java.util.HashMap<>()).size();
        assertTrue(out.contains("archive: " + (2 + supportClasses) + " entries"), out);
        if (supportClasses > 0) assertTrue(out.contains("support classes: SplashScreen.class"), out);
    }

    /**
     * A program of 3 GB (its archive moved behind a hole of zeros that takes no disk): read in part,
     * by inspect and by --signature-like, as build writes programs up to 4 GB.
     */
    @Test
    void aProgramOver2GbIsReadInPart() throws Exception {
        Path jar = new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(folder.resolve("app.jar"));
        Path exe = folder.resolve("app.exe");
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "--minjre", "1.8", "-o", exe).ok();
        byte[] program = Files.readAllBytes(exe);
        int image = PeImage.read(program).imageLength();
        long length = 3L << 30, hole = length - program.length;
        for (String name : new String[] {"big.exe", "big-signed.exe"}) {
            Path big = sparse(folder.resolve(name), length, Arrays.copyOfRange(program, image, program.length));
            byte[] head = Arrays.copyOf(program, image);
            // A signer's certificate table as the security directory gives it; only its size is read.
            if (name.equals("big-signed.exe")) Bytes.put32(head, Bytes.i32(head, 0x3C) + 24 + 96 + 4 * 8 + 4, 1496);
            try (java.io.RandomAccessFile file = new java.io.RandomAccessFile(big.toFile(), "rw")) {
                file.write(head);
            }
        }
        String out = nuvpack("inspect", folder.resolve("big.exe")).ok().out;
        for (String expected : new String[] {
                folder.resolve("big.exe") + ": " + length + " bytes, launcher image " + image + " bytes\n",
                "configuration (32 bytes):\n    mainclass app.Main\n    minjre 1.8\n",
                "offsets counted from the archive's first byte, at " + hole + "; HotSpot runtimes read it\n",
                "    string table 1, language 2052, ",
                "signed: no\n"})
            assertTrue(out.contains(expected), "no \"" + expected + "\" in\n" + out);
        assertTrue(nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "--signature-like", folder.resolve("big-signed.exe"),
                           "-o", folder.resolve("room.exe")).ok().out.contains("room for a 1496-byte certificate table"));
    }

    /** A program's image is read whole, up to the size build writes; its headers tell the size before it is read. */
    @Test
    void anImageOver256MbIsRefusedBeforeItIsRead() throws Exception {
        byte[] launcher = Files.readAllBytes(LAUNCHER);
        Bytes.put32(launcher, sectionHeader(launcher, ".reloc") + 16, 300L << 20);
        Path big = sparse(folder.resolve("big.exe"), 3L << 30, new byte[0]);
        try (java.io.RandomAccessFile file = new java.io.RandomAccessFile(big.toFile(), "rw")) {
            file.write(launcher);
        }
        Run run = nuvpack("inspect", big);
        assertEquals(1, run.code);
        long image = Bytes.u32(launcher, sectionHeader(launcher, ".reloc") + 20) + (300L << 20);
        assertEquals("nuvpack: " + big + ": its image is " + image + " bytes, more than the 256 MB nuvpack reads of a program's image\n",
                     run.err);
    }

    /** 2000 types that share one table of names: refused after reading about the section's size, not billions of bytes. */
    @Test
    void aResourceDirectoryWhosePartsOverlapIsReportedAsDamaged() throws Exception {
        Path bomb = Files.write(folder.resolve("bomb.exe"), launcherWithResources(LAUNCHER, PackTesting::resourceBomb));
        String out = nuvpack("inspect", bomb).ok().out;
        assertTrue(out.contains("\nresources: the launcher's resource directory is damaged: its parts overlap\n"), out);
    }

    @Test
    void aFileThatIsNotAProgramIsRefused() throws Exception {
        Path jar = new JarBuilder().deflated("a.txt", bytes("a")).write(folder.resolve("plain.jar"));
        Run run = nuvpack("inspect", jar);
        assertEquals(1, run.code);
        assertEquals("nuvpack: " + jar + " is not a Windows program\n", run.err);
    }
}
