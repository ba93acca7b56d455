package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Collectors;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.ValueSource;

/** The rebuilt resource section of either launcher, as pefile and as Windows' own resource functions see it. */
class ResourceSectionTest {
    @TempDir static Path folder;
    static Path jar;
    static BufferedImage splash = picture(7, 5);

    @BeforeAll
    static void pack() throws Exception {
        jar = new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(folder.resolve("app.jar"));
        for (String arch : new String[] {"x86", "x64"}) {
            nuvpack("build", "--jar", jar, "--launcher", launcher(arch), "-o", plain(arch)).ok();
            packFull(arch);
        }
    }

    private static Path plain(String arch) { return folder.resolve("plain-" + arch + ".exe"); }
    private static Path full(String arch) { return folder.resolve("full-" + arch + ".exe"); }

    private static void packFull(String arch) throws Exception {
        Path full = full(arch);
        nuvpack("build", "--jar", jar, "--arch", arch, "-o", full,
            "--icon", icon(folder.resolve("app.ico"), 0xFF2040C0, 16, 32, 48),
            "--tray-icon", "7=" + icon(folder.resolve("seven.ico"), 0xFF00C000, 16),
            "--tray-icon", "9=" + icon(folder.resolve("nine.ico"), 0xFFC00000, 16, 32),
            "--splash", png(folder.resolve("splash.png"), splash),
            "--version", "FileVersion=1.2.3.4", "--version", "ProductVersion=5.6", "--version", "ProductName=Packed App",
            "--version", "CompanyName=Kestovan", "--version", "FileDescription=A packed test program",
            "--version", "LegalCopyright=(c) 2026 Kestovan", "--version", "OriginalFilename=" + full.getFileName()).ok();
    }

    private static List<String> resources(Output check) {
        return check.lines.stream().filter(l -> l.startsWith("resource ")).collect(Collectors.toList());
    }

    private static String sha1(byte[] b) throws Exception {
        StringBuilder hex = new StringBuilder();
        for (byte x : MessageDigest.getInstance("SHA-1").digest(b)) hex.append(String.format("%02x", x));
        return hex.toString();
    }

    private static long number(Output check, String name) {
        return check.lines.stream().filter(l -> l.startsWith(name + " ")).mapToLong(l -> Long.parseLong(l.substring(name.length() + 1)))
            .findFirst().orElseThrow(() -> new AssertionError(name + " missing in\n" + check.text()));
    }

    @ParameterizedTest
    @ValueSource(strings = {"x86", "x64"})
    void headersSizesAndChecksumAreConsistent(String arch) throws Exception {
        Path plain = plain(arch);
        Output launcher = peCheck(launcher(arch));
        for (Path program : new Path[] {launcher(arch), plain, full(arch)}) {
            Output check = peCheck(program);
            assertEquals(0, check.code, check::text);
            for (String line : new String[] {"warnings 0", "checksum ok", "sections ok", "size-of-image ok", "resource-directory ok"})
                assertTrue(check.lines.contains(line), program + " lacks " + line + ":\n" + check.text());
            assertEquals(number(launcher, "initialized-data") - number(launcher, "resource-raw"),
                         number(check, "initialized-data") - number(check, "resource-raw"), program + ": initialised data");
        }
        long archive = Files.size(plain) - PeImage.read(Files.readAllBytes(plain)).imageLength();
        assertTrue(peCheck(plain).lines.contains("overlay " + archive));
    }

    @ParameterizedTest
    @ValueSource(strings = {"x86", "x64"})
    void everyResourceOfTheLauncherIsKeptAndTheNewOnesAdded(String arch) throws Exception {
        List<String> launcher = resources(peCheck(launcher(arch)));
        assertEquals(launcher, resources(peCheck(plain(arch))), "a program without new resources has the launcher's");

        List<String> packed = resources(peCheck(full(arch)));
        List<String> kept = new ArrayList<>();
        for (String line : launcher)
            if (!line.startsWith("resource 3 ") && !line.startsWith("resource 14 1 ")) kept.add(line);
        for (String line : kept) assertTrue(packed.contains(line), "lost " + line + " in\n" + String.join("\n", packed));
        byte[] dib = SplashBitmap.dib24(splash);
        assertTrue(packed.contains("resource 2 100 1033 " + dib.length + " " + sha1(dib)), String.join("\n", packed));
        for (String prefix : new String[] {"resource 14 1 1033 ", "resource 14 7 1033 ", "resource 14 9 1033 ", "resource 16 1 1033 "})
            assertTrue(packed.stream().anyMatch(l -> l.startsWith(prefix)), prefix);
        // Six images: three of the program icon, one and two of the tray icons.
        assertEquals(6, packed.stream().filter(l -> l.startsWith("resource 3 ")).count(), String.join("\n", packed));
    }

    /** The probe is a 32-bit program: it maps an x64 image as a data file, which its resources are read from all the same. */
    @ParameterizedTest
    @ValueSource(strings = {"x86", "x64"})
    void windowsLoadsTheImageAndFindsEveryResourceById(String arch) throws Exception {
        Output launcher = probe(launcher(arch), 1), packed = probe(full(arch), 1, 7, 9, 8);
        assertEquals(0, packed.code, packed::text);
        assertTrue(packed.lines.contains(arch.equals("x64") ? "image loaded for its resources" : "image loaded"), packed::text);
        List<String> strings = launcher.lines.stream().filter(l -> l.startsWith("string ")).collect(Collectors.toList());
        assertEquals(10, strings.size(), launcher::text);
        for (String s : strings) assertTrue(packed.lines.contains(s), s);
        for (String line : new String[] {"bitmap 100 7x5", "icon 1 16x16", "icon 7 16x16", "icon 9 16x16", "icon 8 missing",
                                         "fixed 1.2.3.4", "version FileVersion=1.2.3.4", "version ProductVersion=5.6",
                                         "version ProductName=Packed App", "version CompanyName=Kestovan",
                                         "version FileDescription=A packed test program",
                                         "version LegalCopyright=(c) 2026 Kestovan", "version OriginalFilename=full-" + arch + ".exe"})
            assertTrue(packed.lines.contains(line), line + " missing in\n" + packed.text());

        StringBuilder pixels = new StringBuilder("pixels " + splash.getHeight());
        for (int y = 0; y < splash.getHeight(); y++)
            for (int x = 0; x < splash.getWidth(); x++) pixels.append(String.format(" %06x", splash.getRGB(x, y) & 0xFFFFFF));
        assertTrue(packed.lines.contains(pixels.toString()), "LoadBitmapA gives other pixels:\n" + packed.text());
    }

    /** What objdump lists of `program`: the section names with `-h`, the symbols with `-t`; its first lines name the file. */
    private static List<String> objdump(String arch, String option, Path program) throws Exception {
        Output dump = command(folder, new java.util.LinkedHashMap<>(), objdumpTool(arch), option, program.toString());
        assertEquals(0, dump.code, dump::text);
        if (option.equals("-t")) return dump.lines.subList(2, dump.lines.size());
        return dump.lines.stream().filter(l -> l.matches(" *\\d+ .*")).map(l -> l.trim().split(" +")[1]).collect(Collectors.toList());
    }

    /**
     * Long section names ("/4") of a launcher linked without -s are offsets into the string table
     * after its symbols. The x86 one is started too.
     */
    @ParameterizedTest
    @ValueSource(strings = {"x86", "x64"})
    void anUnstrippedLauncherKeepsItsSectionNamesAndSymbols(String arch) throws Exception {
        Path unstripped = unstripped(arch), program = folder.resolve("unstripped-" + arch + ".exe");
        nuvpack("build", "--jar", jar, "--launcher", unstripped, "--icon", icon(folder.resolve("big.ico"), 0xFF2040C0, 16, 32, 48),
                "--splash", png(folder.resolve("splash.png"), splash), "--jvmdll", "runtime\\bin\\client\\jvm.dll", "-o", program).ok();
        List<String> sections = objdump(arch, "-h", unstripped);
        String unwind = arch.equals("x64") ? ".pdata" : ".eh_frame";
        assertTrue(sections.contains(".debug_info") && sections.contains(unwind), String.join(" ", sections));
        assertEquals(sections, objdump(arch, "-h", program));
        assertEquals(objdump(arch, "-t", unstripped), objdump(arch, "-t", program));
        Output check = peCheck(program);
        for (String line : new String[] {"warnings 0", "checksum ok", "sections ok", "size-of-image ok", "resource-directory ok"})
            assertTrue(check.lines.contains(line), line + " missing in\n" + check.text());
        if (arch.equals("x64")) return;
        List<String> log = launch(program, "app.Main:main");
        assertTrue(log.contains("main app/Main length=0"), String.join("\n", log));
    }

    @ParameterizedTest
    @ValueSource(strings = {"x86", "x64"})
    void replacingTheProgramIconDropsItsOldImagesOnly(String arch) throws Exception {
        ResourceTree tree = PeImage.read(Files.readAllBytes(launcher(arch))).resources();
        int before = tree.names(ResourceId.ICON).size();
        Builder.putIconGroup(tree, 5, IconFile.read(icon(folder.resolve("five.ico"), 0, 16, 32), "five"), "five");
        Builder.putIconGroup(tree, 1, IconFile.read(icon(folder.resolve("one.ico"), 0, 24), "one"), "one");
        Builder.putIconGroup(tree, 5, IconFile.read(icon(folder.resolve("again.ico"), 0, 48), "again"), "again");
        List<Integer> used = new ArrayList<>();
        for (ResourceId group : tree.names(ResourceId.GROUP_ICON)) used.addAll(IconFile.idsOfGroup(tree.find(ResourceId.GROUP_ICON, group)));
        List<Integer> images = tree.names(ResourceId.ICON).stream().map(id -> id.number).collect(Collectors.toList());
        assertEquals(images.stream().sorted().collect(Collectors.toList()), used.stream().sorted().collect(Collectors.toList()));
        assertEquals(2, images.size(), "one image each, the launcher's " + before + " gone");
    }

    @Test
    void versionInfoReadsBackWithTextsBeyondAscii() throws Exception {
        java.util.Map<String, String> strings = new java.util.LinkedHashMap<>();
        strings.put("FileVersion", "2.0.1");
        strings.put("LegalCopyright", "\u00A9 2026 K\u00E9stovan \u4F60\u597D");
        java.util.Map<String, String> read = VersionInfo.read(VersionInfo.build(strings));
        assertEquals("2.0.1", read.get("FileVersion"));
        assertEquals("\u00A9 2026 K\u00E9stovan \u4F60\u597D", read.get("LegalCopyright"));
        assertEquals("2.0.1.0", read.get("(fixed) FileVersion"));
        assertEquals("2.0.1.0", read.get("(fixed) ProductVersion"), "the product version follows the file version");
    }
}
