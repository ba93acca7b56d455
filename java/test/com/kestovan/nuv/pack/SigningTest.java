package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** A packed program signed afterwards with Authenticode, by a certificate made for the test. */
class SigningTest {
    @TempDir Path folder;

    @Test
    void aSignedProgramVerifiesStartsAndReadsItsConfiguration() throws Exception {
        Path jar = new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(folder.resolve("app.jar"));
        Path packed = folder.resolve("packed.exe"), signed = folder.resolve("app.exe");
        nuvpack("build", "--jar", jar, "--launcher", LAUNCHER, "--option", "-Dsigned=yes", "--jvmdll", "runtime\\bin\\client\\jvm.dll",
                "--version", "ProductName=Signed", "-o", packed).ok();

        Output certificate = command(folder, new LinkedHashMap<>(), "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
            "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=nuv test signer");
        assertEquals(0, certificate.code, certificate::text);
        Output sign = command(folder, new LinkedHashMap<>(), "osslsigncode", "sign", "-certs", "cert.pem", "-key", "key.pem",
            "-n", "Signed", "-h", "sha256", "-in", packed.toString(), "-out", signed.toString());
        assertEquals(0, sign.code, sign::text);
        Output verify = command(folder, new LinkedHashMap<>(), "osslsigncode", "verify", "-CAfile", "cert.pem", "-in", signed.toString());
        assertEquals(0, verify.code, verify::text);
        assertTrue(verify.lines.contains("Signature verification: ok"), verify::text);

        Run inspect = nuvpack("inspect", signed).ok();
        assertTrue(inspect.out.contains("signed: yes"), inspect.out);
        assertTrue(nuvpack("inspect", packed).ok().out.contains("signed: no"));

        List<String> log = launch(signed, "app.Main:main");
        assertTrue(log.stream().anyMatch(l -> l.endsWith(" -Dsigned=yes")), String.join("\n", log));
        assertTrue(log.contains("main app/Main length=0"), String.join("\n", log));
    }

    @Test
    void aSignedLauncherIsRefused() throws Exception {
        Path jar = new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(folder.resolve("app.jar"));
        command(folder, new LinkedHashMap<>(), "openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
            "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj", "/CN=nuv test signer");
        Path signedLauncher = folder.resolve("nuv-signed.exe");
        assertEquals(0, command(folder, new LinkedHashMap<>(), "osslsigncode", "sign", "-certs", "cert.pem", "-key", "key.pem",
            "-in", LAUNCHER.toString(), "-out", signedLauncher.toString()).code);
        Run run = nuvpack("build", "--jar", jar, "--launcher", signedLauncher, "-o", folder.resolve("app.exe"));
        assertEquals("nuvpack: --launcher " + signedLauncher
            + ": the launcher is signed; pack an unsigned launcher and sign the finished program\n", run.err);
        assertFalse(Files.exists(folder.resolve("app.exe")));
    }
}
