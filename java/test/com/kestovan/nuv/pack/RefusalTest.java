package com.kestovan.nuv.pack;

import static com.kestovan.nuv.pack.PackTesting.*;
import static org.junit.jupiter.api.Assertions.*;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Every refusal exits with 1, prints one message and leaves no file behind. */
class RefusalTest {
    @TempDir static Path inputs;
    @TempDir Path out;

    @BeforeEach
    void makeInputs() throws Exception {
        if (Files.exists(inputs.resolve("app.jar"))) return;
        new JarBuilder().mainClass("app.Main").deflated("app/Main.class", CLASS).write(inputs.resolve("app.jar"));
        new JarBuilder().deflated("app/Main.class", CLASS).write(inputs.resolve("nomain.jar"));
        Files.write(inputs.resolve("text.jar"), bytes("just text, no archive"));
        // The second entry's local header overwritten: only its central record is left.
        Path damaged = new JarBuilder().noManifest().stored("a.txt", bytes("first")).stored("b.txt", bytes("second"))
            .write(inputs.resolve("damaged.jar"));
        byte[] b = Files.readAllBytes(damaged);
        int second = 4;
        while (Bytes.u32(b, second) != 0x04034B50L) second++;
        b[second] = 0;
        Files.write(damaged, b);
        Files.write(inputs.resolve("text.ico"), bytes("not an icon at all"));
        Files.write(inputs.resolve("short.ico"), new byte[] {0, 0, 1, 0, 2, 0, 16, 16});
        Files.write(inputs.resolve("text.png"), bytes("not an image"));
        Files.write(inputs.resolve("zero.conf"), new byte[] {'o', 'p', 't', 'i', 'o', 'n', ' ', 0, '\n'});
        Files.write(inputs.resolve("signature.conf"), bytes("option -Dx=PK\u0005\u0006\n"));
        Files.write(inputs.resolve("bom.conf"), new byte[] {(byte) 0xEF, (byte) 0xBB, (byte) 0xBF, 'm', 'i', 'n', 'j', 'r', 'e', ' ', '8'});
        Files.write(inputs.resolve("main.conf"), bytes("mainclass app.Main\n"));
        Files.write(inputs.resolve("minjre.conf"), bytes("minjre 1.6\nMINJRE 1.8\n"));
        char[] pad = new char[Configuration.MAX_COMMENT];
        Arrays.fill(pad, 'x');
        Files.write(inputs.resolve("long.conf"), bytes("option -Dpad=" + new String(pad) + "\n"));
        // Its directory claims 12 bytes; a bitmap header alone is 40.
        Files.write(inputs.resolve("cut.ico"), new Bytes.Sink().u16(0).u16(1).u16(1).u8(16).u8(16).u8(0).u8(0).u16(0).u16(0)
            .u32(12).u32(22).u32(40).u32(16).u32(32).toArray());
        Files.write(inputs.resolve("huge.png"), pngHeader(20000, 20000));
        sparse(inputs.resolve("big.bin"), 3L << 30, new byte[0]);
        Files.write(inputs.resolve("bomb.exe"), launcherWithResources(LAUNCHER, PackTesting::resourceBomb));
        byte[] noData = Files.readAllBytes(LAUNCHER);
        int rsrc = sectionHeader(noData, ".rsrc");
        Bytes.put32(noData, rsrc + 16, 0);
        Bytes.put32(noData, rsrc + 20, 0x7FFFFF00L);
        Files.write(inputs.resolve("nodata.exe"), noData);
        Files.copy(LAUNCHER64, inputs.resolve("nuv64.exe"));
        // Machines and formats that make no launcher: ARM64 code in PE32, i386 code in PE32+.
        for (Object[] odd : new Object[][] {{LAUNCHER, "arm64.exe", 0xAA64}, {LAUNCHER64, "i386-plus.exe", 0x014C}}) {
            byte[] image = Files.readAllBytes((Path) odd[0]);
            Bytes.put16(image, Bytes.i32(image, 0x3C) + 4, (Integer) odd[2]);
            Files.write(inputs.resolve((String) odd[1]), image);
        }
        icon(inputs.resolve("one.ico"), 0, 16);
        Files.write(inputs.resolve("many.ico"), sharedImages(0xFFFF));

        Path odd = Files.createDirectories(inputs.resolve("odd/folder")).getParent();
        Files.write(odd.resolve("empty"), new byte[0]);
        byte[] random = new byte[4096];
        new java.util.Random(17).nextBytes(random);
        Files.write(odd.resolve("random.bin"), random);
        Files.write(odd.resolve("text.txt"), bytes("Dear reader,\nthis is a letter, not a program.\n"));
        byte[] launcher = Files.readAllBytes(LAUNCHER), jar = Files.readAllBytes(inputs.resolve("app.jar"));
        Files.write(odd.resolve("cut.exe"), Arrays.copyOf(launcher, launcher.length / 2));
        Files.write(odd.resolve("cut.jar"), Arrays.copyOf(jar, jar.length * 2 / 3));
        sparse(odd.resolve("big.bin"), 3L << 30, new byte[0]);
    }

    /** A PNG file that declares `width` x `height` pixels and holds a few rows of them. */
    private static byte[] pngHeader(int width, int height) {
        Bytes.Sink header = new Bytes.Sink();
        header.bytes(new byte[] {(byte) 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
        chunk(header, "IHDR", new byte[] {(byte) (width >>> 24), (byte) (width >>> 16), (byte) (width >>> 8), (byte) width,
            (byte) (height >>> 24), (byte) (height >>> 16), (byte) (height >>> 8), (byte) height, 8, 2, 0, 0, 0});
        java.util.zip.Deflater deflater = new java.util.zip.Deflater();
        deflater.setInput(new byte[3 * (width * 3 + 1)]);
        deflater.finish();
        byte[] rows = new byte[65536];
        chunk(header, "IDAT", Arrays.copyOf(rows, deflater.deflate(rows)));
        chunk(header, "IEND", new byte[0]);
        return header.toArray();
    }

    private static void chunk(Bytes.Sink out, String type, byte[] data) {
        java.util.zip.CRC32 crc = new java.util.zip.CRC32();
        crc.update(bytes(type));
        crc.update(data);
        out.u8(data.length >>> 24).u8(data.length >>> 16).u8(data.length >>> 8).u8(data.length).bytes(bytes(type)).bytes(data);
        long c = crc.getValue();
        out.u8((int) (c >>> 24)).u8((int) (c >>> 16)).u8((int) (c >>> 8)).u8((int) c);
    }

    /** An icon file of `count` directory entries that all name one 16x16 image. */
    private static byte[] sharedImages(int count) {
        Bytes.Sink image = new Bytes.Sink().u32(40).u32(16).u32(32).u16(1).u16(32).u32(0).u32(16 * 16 * 4 + 64)
            .u32(0).u32(0).u32(0).u32(0).bytes(new byte[16 * 16 * 4 + 64]);
        byte[] data = image.toArray();
        Bytes.Sink file = new Bytes.Sink().u16(0).u16(1).u16(count);
        for (int i = 0; i < count; i++) file.u8(16).u8(16).u8(0).u8(0).u16(1).u16(32).u32(data.length).u32(6 + 16L * count);
        return file.bytes(data).toArray();
    }

    static Stream<Arguments> refusals() {
        return Stream.of(
            refusal("no --jar given: which application should be packed?"),
            refusal("-o needs a value", "--jar", "@app.jar", "-o"),
            refusal("--jar @missing.jar: no such file", "--jar", "@missing.jar"),
            refusal("--jar @text.jar is not a JAR or ZIP archive (zip END header not found)", "--jar", "@text.jar"),
            refusal("--jar @damaged.jar: the entry b.txt is damaged", "--jar", "@damaged.jar", "--main-class", "a", "--no-check"),
            refusal("--config @missing.conf: no such file", "--jar", "@app.jar", "--config", "@missing.conf"),
            refusal("--icon @missing.ico: no such file", "--jar", "@app.jar", "--icon", "@missing.ico"),
            refusal("--icon @text.ico is not an icon file (.ico): no icon file header", "--jar", "@app.jar", "--icon", "@text.ico"),
            refusal("--tray-icon 5=@short.ico is not an icon file (.ico): its directory is cut short",
                    "--jar", "@app.jar", "--tray-icon", "5=@short.ico"),
            refusal("--splash @text.png: cannot read the image (BMP, PNG, GIF or JPEG)", "--jar", "@app.jar", "--splash", "@text.png"),
            refusal("--splash @missing.png: no such file", "--jar", "@app.jar", "--splash", "@missing.png"),
            refusal("no main class: give --main-class, or a Main-Class in the manifest of --jar @nomain.jar", "--jar", "@nomain.jar"),
            refusal("the main class app.Start (--main-class app.Start) is not in the archive: no app/Start.class"
                    + " (give --no-check if it comes from the class path at run time)", "--jar", "@app.jar", "--main-class", "app.Start"),
            refusal("minjre \"java8\" (--minjre java8) is not a version such as 1.8 or 11", "--jar", "@app.jar", "--minjre", "java8"),
            refusal("minjre \"1.8+\" (--minjre 1.8+) is not a version such as 1.8 or 11", "--jar", "@app.jar", "--minjre", "1.8+"),
            refusal("minjre is set twice (--config @minjre.conf; --config @minjre.conf); the launcher would use only the first",
                    "--jar", "@app.jar", "--config", "@minjre.conf"),
            refusal("mainclass is set twice (--main-class app.Main; --config @main.conf); the launcher would use only the first",
                    "--jar", "@app.jar", "--config", "@main.conf", "--main-class", "app.Main"),
            refusal("jre_order \"csx\" (--jre-order csx) may hold only the letters c (jvmdll), s (JavaSoft registry),"
                    + " i (IBM registry), e (JRE_HOME, JAVA_HOME), j (JavaSoft keys of Java 9 and later) and a (Eclipse Adoptium)",
                    "--jar", "@app.jar", "--jre-order", "csx"),
            refusal("the configuration is 51235 bytes; at most 51200 fit in the archive comment",
                    "--jar", "@app.jar", "--config", "@long.conf"),
            refusal("--config @zero.conf: the configuration must not contain a zero byte", "--jar", "@app.jar", "--config", "@zero.conf"),
            refusal("the configuration must not contain the bytes PK\\x05\\x06 (the archive's end-record signature),"
                    + " which would cut it short", "--jar", "@app.jar", "--config", "@signature.conf"),
            refusal("--config @bom.conf starts with a UTF-8 byte-order mark, which would hide its first line from the launcher;"
                    + " save it without one, in the code page of the machines it runs on", "--jar", "@app.jar", "--config", "@bom.conf"),
            refusal("--option: a value must be a single line", "--jar", "@app.jar", "--option", "-Da=1\n-Db=2"),
            refusal("--property x=\u4F60: cannot be written in windows-1252; give --encoding the code page of the machines it runs on",
                    "--jar", "@app.jar", "--property", "x=\u4F60"),
            refusal("--property debug: give it as name=value", "--jar", "@app.jar", "--property", "debug"),
            refusal("--tray-icon 1=app.ico: icon 1 is the program's own icon; give that with --icon",
                    "--jar", "@app.jar", "--tray-icon", "1=app.ico"),
            refusal("--tray-icon 70000=a.ico: give it as ID=file.ico with an ID from 2 to 65535", "--jar", "@app.jar", "--tray-icon", "70000=a.ico"),
            refusal("--version Build=7: give it as KEY=VALUE with KEY one of FileVersion, ProductVersion, ProductName,"
                    + " CompanyName, FileDescription, LegalCopyright, OriginalFilename", "--jar", "@app.jar", "--version", "Build=7"),
            refusal("--version FileVersion=v1: not a version number such as 1.2.3.4", "--jar", "@app.jar", "--version", "FileVersion=v1"),
            refusal("--version FileVersion=1.70000: each part is at most 65535", "--jar", "@app.jar", "--version", "FileVersion=1.70000"),
            refusal("--encoding klingon: this Java knows no such code page", "--jar", "@app.jar", "--encoding", "klingon"),
            refusal("unknown flag --icons; see java -jar nuvpack.jar help", "--jar", "@app.jar", "--icons", "a.ico"),
            refusal("--launcher @app.jar: the launcher is not a Windows executable image", "--jar", "@app.jar", "--launcher", "@app.jar"),
            refusal("--signature-size 2k: give the size in bytes of the certificate table the signer appends"
                    + " (inspect shows it for a signed program), at least 8", "--jar", "@app.jar", "--signature-size", "2k"),
            refusal("--signature-size 4: give the size in bytes of the certificate table the signer appends"
                    + " (inspect shows it for a signed program), at least 8", "--jar", "@app.jar", "--signature-size", "4"),
            refusal("--signature-size 1504: the signature's size is already given (--signature-size 1496)",
                    "--jar", "@app.jar", "--signature-size", "1496", "--signature-size", "1504"),
            refusal("--signature-like @app.jar: not a Windows program", "--jar", "@app.jar", "--signature-like", "@app.jar"),
            refusal("--signature-like @missing.exe: no such file", "--jar", "@app.jar", "--signature-like", "@missing.exe"),
            refusal("the configuration (20 bytes) and room for a 51181-byte certificate table do not fit in the last 51200 bytes"
                    + " of the file, where the launcher looks for its configuration", "--jar", "@app.jar", "--signature-size", "51181"),
            refusal("--icon @cut.ico is not an icon file (.ico): image 1 is shorter than its bitmap header",
                    "--jar", "@app.jar", "--icon", "@cut.ico"),
            refusal("-o / is a folder; give the program's file name, e.g. -o /MyApp.exe", "--jar", "@app.jar", "-o", "/"),
            refusal("--encoding IBM037: the launcher reads keys and line ends as ASCII, which this code page writes otherwise",
                    "--jar", "@app.jar", "--encoding", "IBM037"),
            refusal("--encoding UTF-16: the launcher reads keys and line ends as ASCII, which this code page writes otherwise",
                    "--jar", "@app.jar", "--encoding", "UTF-16"),
            refusal("--splash @big.bin is 3221225472 bytes; nuvpack reads such a file whole, up to 256 MB",
                    "--jar", "@app.jar", "--splash", "@big.bin"),
            refusal("--launcher @big.bin is 3221225472 bytes; nuvpack reads such a file whole, up to 256 MB",
                    "--jar", "@app.jar", "--launcher", "@big.bin"),
            refusal("--splash @huge.png: 20000x20000 pixels; a splash picture may have at most 4096x4096",
                    "--jar", "@app.jar", "--splash", "@huge.png"),
            refusal("the launcher's resource section has no data in the file",
                    "--jar", "@app.jar", "--launcher", "@nodata.exe"),
            refusal("the launcher's resource directory is damaged: its parts overlap",
                    "--jar", "@app.jar", "--launcher", "@bomb.exe"),
            refusal("--tray-icon 2=@one.ico: the program's icons would hold more than 65535 images, as many as their 16-bit ids"
                    + " can number", "--jar", "@app.jar", "--icon", "@many.ico", "--tray-icon", "2=@one.ico"),
            refusal("the --version values make a version resource of 80256 bytes; it holds at most 65535 (about 32000 characters"
                    + " of values in all)", "--jar", "@app.jar", "--version", "ProductName=" + repeat('x', 40000)),
            refusal("the --version values make a version resource of 68292 bytes; it holds at most 65535 (about 32000 characters"
                    + " of values in all)", "--jar", "@app.jar", "--version", "ProductName=" + repeat('x', 17000),
                    "--version", "CompanyName=" + repeat('y', 17000)),
            refusal("cannot write @app.jar/app.exe: @app.jar is a file, not a folder", "--jar", "@app.jar", "-o", "@app.jar/app.exe"),
            refusal("cannot write /sys/app.exe: permission denied", "--jar", "@app.jar", "-o", "/sys/app.exe"),
            refusal("--arch arm64: nuvpack packs a launcher for x86 (32-bit Java) or x64 (64-bit Java)",
                    "--jar", "@app.jar", "--arch", "arm64"),
            refusal("--arch X64: nuvpack packs a launcher for x86 (32-bit Java) or x64 (64-bit Java)", "--jar", "@app.jar", "--arch", "X64"),
            refusal("--arch is given twice", "--jar", "@app.jar", "--arch", "x64", "--arch", "x64"),
            refusal("--launcher @nuv64.exe: the launcher is an x64 one, not the x86 one --arch x86 asks for",
                    "--jar", "@app.jar", "--arch", "x86", "--launcher", "@nuv64.exe"),
            refusal("--launcher " + LAUNCHER + ": the launcher is an x86 one, not the x64 one --arch x64 asks for",
                    "--jar", "@app.jar", "--arch", "x64"),
            refusal("--launcher @arm64.exe: the launcher is a PE32 image for machine 0xAA64; nuvpack packs x86 (PE32) and x64 (PE32+)"
                    + " launchers", "--jar", "@app.jar", "--launcher", "@arm64.exe"),
            refusal("--launcher @i386-plus.exe: the launcher is a PE32+ image for machine 0x014C; nuvpack packs x86 (PE32) and x64"
                    + " (PE32+) launchers", "--jar", "@app.jar", "--launcher", "@i386-plus.exe"));
    }

    private static String repeat(char c, int count) {
        char[] text = new char[count];
        Arrays.fill(text, c);
        return new String(text);
    }

    private static Arguments refusal(String message, String... flags) { return Arguments.of(message, flags); }

    /** "@name" stands for the input file of that name. */
    private static String resolve(String text) { return text.replace("@", inputs.toString() + "/"); }

    @ParameterizedTest(name = "{0}")
    @MethodSource("refusals")
    void refusesWithAMessageAndWritesNothing(String message, String[] flags) throws Exception {
        List<Object> args = new ArrayList<>(Arrays.asList("build"));
        for (String flag : flags) args.add(resolve(flag));
        if (!args.contains("--launcher")) args.addAll(1, Arrays.asList("--launcher", LAUNCHER));
        if (!args.contains("-o")) args.addAll(Arrays.asList("-o", out.resolve("app.exe")));
        Run run = nuvpack(args.toArray());
        assertEquals(1, run.code, run.err);
        assertEquals("nuvpack: " + resolve(message) + "\n", run.err);
        try (Stream<Path> left = Files.list(out)) {
            assertEquals("", left.map(Path::toString).collect(Collectors.joining(" ")), "files left behind");
        }
    }

    /** Files that are not what the flag takes, nor most of them what any flag takes. */
    static Stream<Arguments> oddInputs() {
        List<Arguments> cases = new ArrayList<>();
        for (String flag : new String[] {"--jar", "--config", "--icon", "--tray-icon", "--splash", "--launcher", "--signature-like", "inspect"})
            for (String file : new String[] {"empty", "random.bin", "text.txt", "folder", "cut.exe", "cut.jar", "big.bin"})
                cases.add(Arguments.of(flag, file));
        return cases.stream();
    }

    @ParameterizedTest(name = "{0} {1}")
    @MethodSource("oddInputs")
    void anyFileAsAnyInputIsRefusedInOneLineWithoutAFile(String flag, String name) throws Exception {
        String file = inputs.resolve("odd").resolve(name).toString();
        List<Object> args = new ArrayList<>();
        if (flag.equals("inspect")) {
            args.addAll(Arrays.asList("inspect", file));
        } else {
            args.addAll(Arrays.asList("build", "--jar", inputs.resolve("app.jar"), "-o", out.resolve("app.exe"), flag,
                                      flag.equals("--tray-icon") ? "2=" + file : file));
            if (!flag.equals("--launcher")) args.addAll(Arrays.asList("--launcher", LAUNCHER));
        }
        Run run = nuvpack(args.toArray());
        if (flag.equals("--config") && (name.equals("empty") || name.equals("text.txt"))) {
            assertEquals(0, run.code, "configuration lines are taken as they are: " + run.err);
            return;
        }
        assertEquals(1, run.code, run.err);
        assertEquals("", run.out);
        assertTrue(run.err.startsWith("nuvpack: ") && run.err.indexOf('\n') == run.err.length() - 1, run.err);
        assertFalse(run.err.contains("unexpected"), run.err);
        try (Stream<Path> left = Files.list(out)) {
            assertEquals("", left.map(Path::toString).collect(Collectors.joining(" ")), "files left behind");
        }
    }

    /**
     * Those fields of each launcher with its symbol table, whose header has the most fields that
     * say where things are, by name and place: 32-bit unless "16".
     */
    static Stream<Arguments> launcherFields() throws IOException {
        List<Arguments> cases = new ArrayList<>();
        for (String arch : new String[] {"x86", "x64"}) {
            byte[] b = Files.readAllBytes(unstripped(arch));
            int fileHeader = Bytes.i32(b, 0x3C) + 4, optional = fileHeader + 20, directories = dataDirectories(b);
            int rsrc = sectionHeader(b, ".rsrc"), reloc = sectionHeader(b, ".reloc"), root = Bytes.i32(b, rsrc + 20);
            Object[][] fields = {
                {"e_lfanew", 0x3C}, {"NumberOfSections 16", fileHeader + 2}, {"PointerToSymbolTable", fileHeader + 8},
                {"NumberOfSymbols", fileHeader + 12}, {"SizeOfOptionalHeader 16", fileHeader + 16}, {"SectionAlignment", optional + 32},
                {"FileAlignment", optional + 36}, {"SizeOfHeaders", optional + 60}, {"NumberOfRvaAndSizes", directories - 4},
                {"resource directory address", directories + 16}, {"resource directory size", directories + 20},
                {"relocation directory address", directories + 40}, {"relocation directory size", directories + 44},
                {".rsrc VirtualSize", rsrc + 8}, {".rsrc VirtualAddress", rsrc + 12}, {".rsrc SizeOfRawData", rsrc + 16},
                {".rsrc PointerToRawData", rsrc + 20}, {".reloc VirtualSize", reloc + 8}, {".reloc VirtualAddress", reloc + 12},
                {".reloc SizeOfRawData", reloc + 16}, {".reloc PointerToRawData", reloc + 20},
                {"resource root name entries 16", root + 12}, {"resource root id entries 16", root + 14},
                {"first resource type's table", root + 20}};
            for (Object[] field : fields)
                for (long value : new long[] {0, 1, 0x40000000L, 0x7FFFFFFFL, 0x80000000L, 0xFFFFFFFFL})
                    if (!((String) field[0]).endsWith(" 16") || value <= 1 || value == 0xFFFFFFFFL)
                        cases.add(Arguments.of(arch, field[0], field[1], value));
        }
        return cases.stream();
    }

    @ParameterizedTest(name = "{0} {1} = {3}")
    @MethodSource("launcherFields")
    void aLauncherWithAnyHeaderFieldDamagedIsPackedOrRefusedInOneLine(String arch, String field, int at, long value) throws Exception {
        byte[] b = Files.readAllBytes(unstripped(arch));
        if (field.endsWith(" 16")) Bytes.put16(b, at, (int) value);
        else Bytes.put32(b, at, value);
        Path launcher = Files.write(inputs.resolve("damaged.exe"), b);
        Run run = nuvpack("build", "--jar", inputs.resolve("app.jar"), "--launcher", launcher, "--icon", inputs.resolve("one.ico"),
                          "-o", out.resolve("app.exe"));
        if (run.code == 0) return;
        assertEquals(1, run.code, run.err);
        assertTrue(run.err.startsWith("nuvpack: ") && run.err.indexOf('\n') == run.err.length() - 1, run.err);
        assertFalse(run.err.contains("unexpected"), run.err);
        try (Stream<Path> left = Files.list(out)) {
            assertEquals(0, left.count(), "files left behind");
        }
    }

    /** A failure nuvpack does not foresee: the heap running out while it copies 65535 icon images. */
    @Test
    void anUnforeseenFailureIsOneLineNamingTheInputAndDebugShowsTheTrace() throws Exception {
        Path icon = inputs.resolve("many.ico");
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        for (boolean debug : new boolean[] {false, true}) {
            List<String> command = new ArrayList<>(Arrays.asList(java, "-Xmx16m", "-jar", NUVPACK_JAR.toAbsolutePath().toString(),
                "build", "--jar", inputs.resolve("app.jar").toString(), "--launcher", LAUNCHER.toAbsolutePath().toString(),
                "--icon", icon.toString(), "-o", out.resolve("app.exe").toString()));
            if (debug) command.add("--debug");
            Output run = command(out, new java.util.LinkedHashMap<>(), command.toArray(new String[0]));
            assertEquals(1, run.code, run::text);
            assertTrue(run.lines.get(0).startsWith("nuvpack: --icon " + icon + ": unexpected java.lang.OutOfMemoryError"), run::text);
            if (debug) assertTrue(run.lines.stream().anyMatch(l -> l.trim().startsWith("at com.kestovan.nuv.pack.")), run::text);
            else assertEquals(1, run.lines.size(), run::text);
            try (Stream<Path> left = Files.list(out)) {
                assertEquals(0, left.count(), "files left behind");
            }
        }
    }

    @Test
    void asManyIconImagesAsTheirIdsNumberAreTaken() {
        Path exe = out.resolve("app.exe");
        nuvpack("build", "--jar", inputs.resolve("app.jar"), "--launcher", LAUNCHER, "--icon", inputs.resolve("many.ico"), "-o", exe).ok();
        assertTrue(nuvpack("inspect", exe).ok().out.contains("\n    icon image 65535, language 1033, "));
    }

    @Test
    void withoutAnOutputNothingIsBuilt() {
        Run run = nuvpack("build", "--jar", inputs.resolve("app.jar"));
        assertEquals(1, run.code);
        assertEquals("nuvpack: no -o given: where should the program be written?\n", run.err);
    }

    @Test
    void aFailedBuildKeepsTheEarlierProgram() throws Exception {
        Path exe = out.resolve("app.exe");
        nuvpack("build", "--jar", inputs.resolve("app.jar"), "--launcher", LAUNCHER, "-o", exe).ok();
        byte[] before = Files.readAllBytes(exe);
        assertEquals(1, nuvpack("build", "--jar", inputs.resolve("app.jar"), "--launcher", LAUNCHER, "--minjre", "x", "-o", exe).code);
        assertArrayEquals(before, Files.readAllBytes(exe));
        try (Stream<Path> left = Files.list(out)) {
            assertEquals(1, left.count());
        }
    }
}
