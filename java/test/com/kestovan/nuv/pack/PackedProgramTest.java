package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.awt.image.BufferedImage;
import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;
import javax.imageio.ImageIO;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** A program packed by nuvpack, started under Wine: what the person in front of it sees. */
class PackedProgramTest {
    @TempDir Path folder;

    private static final int SCREEN_WIDTH = 1024, SCREEN_HEIGHT = 768;  // the test session's display
    private static final int TOP = 0xC05020, BOTTOM = 0x2060B0;
    // Larger than a message box, and read near its edges: other tests' boxes show at the
    // screen's centre while this one runs.
    private static final int WIDTH = 640, HEIGHT = 420, BAND = HEIGHT / 3;

    @Test
    void theSplashFromThePackedFileShowsAndTheAddedSupportClassFindsIt() throws Exception {
        BufferedImage splash = new BufferedImage(WIDTH, HEIGHT, BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++) splash.setRGB(x, y, y < BAND ? TOP : BOTTOM);
        // The application carries no support classes: nuvpack adds SplashScreen.
        Path jar = new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(folder.resolve("app.jar"));
        Path exe = folder.resolve("app.exe");
        nuvpack("build", "--jar", jar, "--jvmdll", "runtime\\bin\\client\\jvm.dll", "--splash", png(folder.resolve("splash.png"), splash),
                "-o", exe).ok();

        ProcessBuilder start = new ProcessBuilder("wine", exe.toString()).directory(folder.toFile()).redirectErrorStream(true)
            .redirectOutput(folder.resolve("wine.out").toFile());
        start.environment().putAll(standIn(exe, "app.Main:main;com.kestovan.nuv.SplashScreen", "sleep 16000;splash.get;splash.close"));
        start.environment().putIfAbsent("WINEDEBUG", "-all");
        Process program = start.start();
        try {
            // Wine may take a few seconds to start its first window, and other tests' windows may
            // pass over it: the script keeps the VM up while screenshots are taken until one shows it.
            BufferedImage screen = null;
            for (long end = System.currentTimeMillis() + 15000; System.currentTimeMillis() < end; Thread.sleep(250)) {
                Output shot = command(folder, new java.util.LinkedHashMap<>(), "import", "-window", "root", "screen.png");
                assertEquals(0, shot.code, shot::text);
                screen = ImageIO.read(folder.resolve("screen.png").toFile());
                if (showsSplash(screen)) break;
            }
            assertEquals(SCREEN_WIDTH, screen.getWidth());
            assertTrue(showsSplash(screen), "the splash is not on the screen, the right way up, centred");
        } finally {
            assertTrue(program.waitFor(60, TimeUnit.SECONDS), "the program did not end");
        }
        try (java.util.zip.ZipFile packed = new java.util.zip.ZipFile(exe.toFile())) {
            assertNotNull(packed.getEntry("com/kestovan/nuv/SplashScreen.class"), "nuvpack added the support class");
        }
        List<String> log = standInLog(exe);
        String record = String.join("\n", log);
        assertTrue(log.contains("System.load loaded " + windowsPath(exe) + " (the executable)"), record);
        assertTrue(log.stream().anyMatch(l -> l.matches("splash.get object=\\d+")), "the natives found the splash:\n" + record);
        assertTrue(log.stream().noneMatch(l -> l.startsWith("violation")), record);
    }

    /** Inside the window, just within its edges: the picture, the right way up; outside it, not. */
    private static boolean showsSplash(BufferedImage screen) {
        int left = (SCREEN_WIDTH - WIDTH) / 2, top = (SCREEN_HEIGHT - HEIGHT) / 2;
        return (screen.getRGB(left + 1, top + 1) & 0xFFFFFF) == TOP
            && (screen.getRGB(left + WIDTH - 2, top + BAND - 2) & 0xFFFFFF) == TOP
            && (screen.getRGB(left + 1, top + HEIGHT - 2) & 0xFFFFFF) == BOTTOM
            && (screen.getRGB(left + WIDTH - 2, top + BAND + 1) & 0xFFFFFF) == BOTTOM
            && (screen.getRGB(left - 2, top + 1) & 0xFFFFFF) != TOP;
    }

    private static String windowsPath(Path unix) { return "Z:" + unix.toAbsolutePath().toString().replace('/', '\\'); }
}
