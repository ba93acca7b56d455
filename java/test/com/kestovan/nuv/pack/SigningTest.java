package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** A packed program signed afterwards with Authenticode, by a certificate made for the test. */
class SigningTest {
    private static final Path DEMO_JAR = BIN.getParent().resolve("java-apps/demo.jar");
    private static final Path JAVA = Paths.get(System.getProperty("java.home"), "bin", "java");

    @TempDir Path folder;

    private void makeCertificate() throws Exception {
        Output certificate = command(folder, new LinkedHashMap<>(), "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
            "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=nuv test signer");
        assertEquals(0, certificate.code, certificate::text);
    }

    private Path sign(Path in, String out) throws Exception {
        Path signed = folder.resolve(out);
        Files.deleteIfExists(signed);
        Output sign = command(folder, new LinkedHashMap<>(), "osslsigncode", "sign", "-certs", "cert.pem", "-key", "key.pem",
            "-n", "Signed", "-h", "sha256", "-in", in.toString(), "-out", signed.toString());
        assertEquals(0, sign.code, sign::text);
        return signed;
    }

    private void verify(Path signed) throws Exception {
        Output verify = command(folder, new LinkedHashMap<>(), "osslsigncode", "verify", "-CAfile", "cert.pem", "-in", signed.toString());
        assertEquals(0, verify.code, verify::text);
        assertTrue(verify.lines.contains("Signature verification: ok"), verify::text);
    }

    private static long tableSize(Path signed) throws Exception { return PeImage.read(Files.readAllBytes(signed)).certificateSize(); }

    private Path appJar() throws Exception {
        return new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(folder.resolve("app.jar"));
    }

    @Test
    void withoutRoomASignedProgramVerifiesStartsAndReadsItsConfigurationButNotOnHotSpot() throws Exception {
        Path packed = folder.resolve("packed.exe");
        nuvpack("build", "--jar", appJar(), "--launcher", LAUNCHER, "--option", "-Dsigned=yes", "--jvmdll", "runtime\\bin\\client\\jvm.dll",
                "--version", "ProductName=Signed", "-o", packed).ok();
        makeCertificate();
        Path signed = sign(packed, "app.exe");
        verify(signed);

        String inspect = nuvpack("inspect", signed).ok().out;
        assertTrue(inspect.contains("signed: yes (Authenticode certificate table, " + tableSize(signed) + " bytes); the archive comment"
            + " has no room for it, so HotSpot runtimes cannot read the archive: build the program again with --signature-like "
            + signed + " (or --signature-size " + tableSize(signed) + ") and sign that the same way\n"), inspect);
        assertTrue(inspect.contains("; HotSpot runtimes cannot read it ("), inspect);
        assertTrue(nuvpack("inspect", packed).ok().out.contains("; HotSpot runtimes read it\n"));
        assertTrue(nuvpack("inspect", packed).ok().out.endsWith("signed: no\n"));

        List<String> log = launch(signed, "app.Main:main");
        assertTrue(log.stream().anyMatch(l -> l.endsWith(" -Dsigned=yes")), String.join("\n", log));
        assertTrue(log.contains("main app/Main length=0"), String.join("\n", log));
    }

    /**
     * The workflow the README gives: sign once to measure, build again with room for that
     * signature, sign. Once with the certificate table right after the comment's last CR LF, once
     * after padding zeros. The x86 program is started too.
     */
    @ParameterizedTest
    @ValueSource(strings = {"x86", "x64"})
    void withRoomMeasuredBySigningOnceEveryReaderReadsTheSignedProgram(String arch) throws Exception {
        makeCertificate();
        List<Long> paddings = new ArrayList<>();
        for (int extra = 0; extra < 8 && paddings.size() < 2; extra++) {
            String option = "-Dsigned=" + String.join("", Collections.nCopies(extra, "y"));
            Path packed = folder.resolve("packed.exe");
            Object[] flags = {"build", "--jar", DEMO_JAR, "--arch", arch, "--main-class", "demo.Hello", "--option", option,
                              "--jvmdll", "runtime\\bin\\client\\jvm.dll", "-o", packed};
            nuvpack(flags).ok();
            long unsignedLength = Files.size(packed), padding = SignatureRoom.padding(unsignedLength);
            if (paddings.contains(padding) || padding != 0 && paddings.stream().anyMatch(p -> p != 0)) continue;
            paddings.add(padding);

            Path measure = sign(packed, "measure.exe");
            List<Object> withRoom = new ArrayList<>(List.of(flags));
            withRoom.addAll(withRoom.size() - 2, List.of("--signature-like", measure));
            Run build = nuvpack(withRoom.toArray()).ok();
            assertTrue(build.out.contains("nuvpack: its archive comment has room for a " + tableSize(measure)
                + "-byte certificate table; sign it before shipping it, as HotSpot runtimes cannot read its archive until then\n"), build.out);
            assertTrue(nuvpack("inspect", packed).ok().out.contains("signed: no; the archive comment has room for a " + tableSize(measure)
                + "-byte certificate table: sign the program as the one measured was signed"));
            assertEquals(unsignedLength, Files.size(packed), "room is declared, not written");
            Path signed = sign(packed, "app.exe");
            verify(signed);
            assertEquals(tableSize(measure), tableSize(signed), "the same key signs with a table of the same size");

            byte[] b = Files.readAllBytes(signed);
            assertEquals("\r\n", new String(b, (int) unsignedLength - 2, 2, "ISO-8859-1"));
            assertEquals(padding == 0, b[(int) unsignedLength] != 0, "the signature's first byte right after the comment");

            String inspect = nuvpack("inspect", signed).ok().out;
            assertTrue(inspect.endsWith("signed: yes (Authenticode certificate table, " + tableSize(signed) + " bytes);"
                + " the archive comment reaches the end of the file, so HotSpot runtimes read the archive\n"), inspect);
            assertTrue(inspect.contains("; HotSpot runtimes read it\n"), inspect);
            assertTrue(inspect.contains("\n    option " + option + "\n    jvmdll runtime\\bin\\client\\jvm.dll\narchive: "), inspect);
            assertEquals(0, command(folder, new LinkedHashMap<>(), "unzip", "-tq", signed.toString()).code);
            List<String> names = new ArrayList<>();
            try (ZipFile zip = new ZipFile(signed.toFile())) {
                for (ZipEntry entry : Collections.list(zip.entries())) {
                    zip.getInputStream(entry).readAllBytes();
                    names.add(entry.getName());
                }
            }
            assertEquals(SourceArchive.entryNames(signed), names);
            Output hello = command(folder, new LinkedHashMap<>(), JAVA.toString(), "-cp", signed.toString(), "demo.Hello", "x");
            assertEquals(List.of("Hello from nuv, 1 argument(s)", "  [x]"), hello.lines, hello::text);
            Output check = peCheck(signed);
            assertTrue(check.lines.contains("checksum ok") && check.lines.contains("warnings 0"), check::text);

            if (arch.equals("x64")) continue;
            List<String> log = launch(signed, "demo.Hello:main");
            assertTrue(log.stream().anyMatch(l -> l.endsWith(" " + option)), String.join("\n", log));
            assertTrue(log.contains("main demo/Hello length=0"), String.join("\n", log));
        }
        assertEquals(2, paddings.size(), "both layouts tried: " + paddings);
    }

    @ParameterizedTest
    @ValueSource(strings = {"x86", "x64"})
    void inspectTellsWhenTheSignatureDoesNotFillItsRoom(String arch) throws Exception {
        makeCertificate();
        Path jar = appJar(), packed = folder.resolve("packed.exe");
        nuvpack("build", "--jar", jar, "--arch", arch, "-o", packed).ok();
        long size = tableSize(sign(packed, "measure.exe"));
        for (long room : new long[] {size - 8, size + 8}) {
            nuvpack("build", "--jar", jar, "--arch", arch, "--signature-size", room, "-o", packed).ok();
            Path signed = sign(packed, "app.exe");
            verify(signed);
            String inspect = nuvpack("inspect", signed).ok().out;
            assertTrue(inspect.endsWith("signed: yes (Authenticode certificate table, " + size + " bytes); the archive comment has room"
                + " for a " + room + "-byte certificate table, " + (room < size ? "too little" : "too much") + " for this one, so"
                + " HotSpot runtimes cannot read the archive: build the program again with --signature-like " + signed
                + " (or --signature-size " + size + ") and sign that the same way\n"), inspect);
            assertTrue(inspect.contains("; HotSpot runtimes cannot read it ("), inspect);
        }
    }

    /** HotSpot cannot read these until they are signed with room; unzip and the launcher read them, and so does --jar. */
    @Test
    void aProgramWithRoomOrSignedWithoutRoomPacksAgain() throws Exception {
        makeCertificate();
        Path jar = appJar(), packed = folder.resolve("packed.exe"), withRoom = folder.resolve("room.exe");
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "-o", packed).ok();
        Path signedWithoutRoom = sign(packed, "bare.exe");
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "--signature-like", signedWithoutRoom, "-o", withRoom).ok();
        Path signedWithRoom = sign(withRoom, "signed.exe");
        for (Path program : new Path[] {withRoom, signedWithoutRoom, signedWithRoom}) {
            assertEquals(0, command(folder, new LinkedHashMap<>(), "unzip", "-tq", program.toString()).code, program.toString());
            Path again = folder.resolve("again.exe");
            Run run = nuvpack("build", "--jar", program, "--launcher", LAUNCHER, "-o", again);
            assertEquals("", run.err, program.toString());
            assertEquals(MergeTest.contents(packed).keySet(), MergeTest.contents(again).keySet(), program.toString());
            for (Map.Entry<String, byte[]> e : MergeTest.contents(packed).entrySet())
                assertArrayEquals(e.getValue(), MergeTest.contents(again).get(e.getKey()), e.getKey());
            assertTrue(nuvpack("inspect", again).ok().out.contains("    mainclass app.Main\n"), "the Main-Class of its manifest");
        }
    }

    @Test
    void roomIsMadeUpToWhereTheLauncherLooksForItsConfiguration() throws Exception {
        Path jar = appJar(), packed = folder.resolve("packed.exe");
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "-o", packed).ok();
        int comment = "mainclass app.Main\r\n".length();
        long largest = Configuration.MAX_COMMENT - comment - SignatureRoom.padding(Files.size(packed));
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "--signature-size", largest, "-o", packed).ok();
        byte[] b = Files.readAllBytes(packed);
        int record = b.length - comment - 22;
        assertEquals(0x06054B50L, Bytes.u32(b, record));
        assertEquals(Configuration.MAX_COMMENT, Bytes.u16(b, record + 20));
        Run run = nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "--signature-size", largest + 1, "-o", packed);
        assertEquals("nuvpack: the configuration (20 bytes) and room for a " + (largest + 1) + "-byte certificate table do not fit"
            + " in the last 51200 bytes of the file, where the launcher looks for its configuration\n", run.err);
    }

    @Test
    void roomIsMeasuredOnlyFromASignedProgram() throws Exception {
        Run run = nuvpack("build", "--jar", appJar(), "--launcher", LAUNCHER, "--signature-like", LAUNCHER, "-o", folder.resolve("app.exe"));
        assertEquals("nuvpack: --signature-like " + LAUNCHER + ": the program is not signed; give one signed as this one will be\n", run.err);
        assertFalse(Files.exists(folder.resolve("app.exe")));
    }

    @ParameterizedTest
    @ValueSource(strings = {"x86", "x64"})
    void aSignedLauncherIsRefused(String arch) throws Exception {
        Path jar = appJar();
        makeCertificate();
        Path signedLauncher = sign(launcher(arch), "nuv-signed.exe");
        Run run = nuvpack("build", "--jar", jar, "--launcher", signedLauncher, "-o", folder.resolve("app.exe"));
        assertEquals("nuvpack: --launcher " + signedLauncher
            + ": the launcher is signed; pack an unsigned launcher and sign the finished program\n", run.err);
        assertFalse(Files.exists(folder.resolve("app.exe")));
    }
}
