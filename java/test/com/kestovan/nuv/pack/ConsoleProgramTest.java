package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** `build --console`: the console launcher, which `inspect` names, and the program it makes in a script. */
class ConsoleProgramTest {
    @TempDir Path folder;

    private Path jar() throws Exception {
        return new JarBuilder().mainClass("app.Main").stored("app/Main.class", CLASS).write(folder.resolve("app.jar"));
    }

    private static int subsystemOf(Path program) throws Exception {
        byte[] image = Files.readAllBytes(program);
        return PeImage.read(image).subsystem();
    }

    @Test
    void consolePicksTheConsoleLauncherAndInspectSaysWhich() throws Exception {
        Path jar = jar();
        Object[][] cases = {
            {new Object[] {}, PeImage.WINDOWS_SUBSYSTEM, "subsystem: windows (a GUI program"},
            {new Object[] {"--console"}, PeImage.CONSOLE_SUBSYSTEM, "subsystem: console (a command-line program"},
            {new Object[] {"--console", "--launcher", BIN.resolve("nuvc.exe")}, PeImage.CONSOLE_SUBSYSTEM, "subsystem: console"},
            {new Object[] {"--launcher", BIN.resolve("nuvc.exe")}, PeImage.CONSOLE_SUBSYSTEM, "subsystem: console"},
        };
        for (Object[] c : cases) {
            Path exe = folder.resolve("app.exe");
            Object[] flags = (Object[]) c[0];
            List<Object> args = new ArrayList<>(Arrays.asList("build", "--jar", jar, "-o", exe));
            args.addAll(Arrays.asList(flags));
            nuvpack(args.toArray()).ok();
            assertEquals(c[1], subsystemOf(exe), Arrays.toString(flags));
            String out = nuvpack("inspect", exe).ok().out;
            assertTrue(out.contains("\n" + c[2]), Arrays.toString(flags) + "\n" + out);
        }
    }

    @Test
    void consoleRefusesAWindowedLauncher() throws Exception {
        Run run = nuvpack("build", "--jar", jar(), "--console", "--launcher", LAUNCHER, "-o", folder.resolve("app.exe"));
        assertEquals(1, run.code);
        assertEquals("nuvpack: --launcher " + LAUNCHER + ": not a console launcher, as --console asks for (nuvc.exe is one)\n",
                     run.err);
        assertFalse(Files.exists(folder.resolve("app.exe")));
        assertEquals(1, nuvpack("build", "--jar", jar(), "--console=yes", "-o", folder.resolve("app.exe")).code);
    }

    /** Under Wine the program's streams are this process's pipe and its exit status comes through. */
    @Test
    void theProgramTellsItsScriptHowItEnded() throws Exception {
        Path exe = folder.resolve("tool.exe");
        Path config = Files.write(folder.resolve("tool.conf"), bytes(RUNTIME_LINE + "\n"));
        nuvpack("build", "--jar", jar(), "--console", "--config", config, "-o", exe).ok();
        Object[][] cases = {
            {"app.Main:main", "out printed;exit 4", 4, "printed"},
            {"app.Main:main,throws", "out printed", 1, "printed"},
            {"app.Other:main", null, 1, "The main startup class could not be found."},
        };
        for (Object[] c : cases) {
            Map<String, String> environment = standIn(exe, (String) c[0], (String) c[1]);
            Output run = command(folder, environment, "wine", exe.toAbsolutePath().toString());
            assertEquals(c[2], run.code, run::text);
            assertTrue(run.lines.contains(c[3]), run::text);
        }
    }
}
