package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Path;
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

    @Test
    void aFileThatIsNotAProgramIsRefused() throws Exception {
        Path jar = new JarBuilder().deflated("a.txt", bytes("a")).write(folder.resolve("plain.jar"));
        Run run = nuvpack("inspect", jar);
        assertEquals(1, run.code);
        assertEquals("nuvpack: " + jar + " is not a Windows program\n", run.err);
    }
}
