package com.kestovan.nuv.pack;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.jar.Attributes;
import java.util.jar.JarOutputStream;
import java.util.jar.Manifest;
import java.util.zip.CRC32;
import java.util.zip.ZipEntry;

/** What the packing tests share: building inputs, running nuvpack, Wine, pefile. */
final class PackTesting {
    private PackTesting() {}

    static final Path BIN = Paths.get(System.getProperty("nuv.bin", "build-test/bin"));
    static final Path LAUNCHER = BIN.resolve("nuv.exe");
    static final Path LAUNCHER64 = Paths.get(System.getProperty("nuv64.launcher", "build-test/bin/nuv64.exe"));
    static final Path NUVPACK_JAR = Paths.get(System.getProperty("nuvpack.jar", "build-test/nuvpack.jar"));
    static final Path PROBE = Paths.get(System.getProperty("nuvpack.probe", "build-test/bin/pack_resource_probe.exe"));
    static final Path PE_CHECK = Paths.get(System.getProperty("nuvpack.pecheck", "java/test/pe_check.py"));

    /** The launcher of each --arch, as nuvpack.jar carries it. */
    static Path launcher(String arch) { return arch.equals("x64") ? LAUNCHER64 : LAUNCHER; }

    /** The launcher of each --arch linked without -s (for x64 a small PE32+ image with the launcher's resources). */
    static Path unstripped(String arch) { return BIN.resolve(arch.equals("x64") ? "nuv64_unstripped.exe" : "nuv_unstripped.exe"); }

    /** The objdump that reads images of `arch`. */
    static String objdumpTool(String arch) { return arch.equals("x64") ? "x86_64-w64-mingw32-objdump" : "i686-w64-mingw32-objdump"; }

    /** Where the optional header's data directories start in `image`: their place differs in PE32 and PE32+. */
    static int dataDirectories(byte[] image) {
        int optional = Bytes.i32(image, 0x3C) + 24;
        return optional + (Bytes.u16(image, optional) == 0x20B ? 112 : 96);
    }

    /** The outcome of one nuvpack run. */
    static final class Run {
        final int code;
        final String out, err;

        Run(int code, String out, String err) { this.code = code; this.out = out; this.err = err; }

        Run ok() {
            assertEquals(0, code, () -> "nuvpack failed: " + err);
            return this;
        }
    }

    /** nuvpack in this process, as `java -jar nuvpack.jar ARGS` would run it with its output to a file. */
    static Run nuvpack(Object... args) { return nuvpack(false, args); }

    /** The same run with its output on a terminal. */
    static Run nuvpackOnTerminal(Object... args) { return nuvpack(true, args); }

    private static Run nuvpack(boolean terminal, Object... args) {
        ByteArrayOutputStream out = new ByteArrayOutputStream(), err = new ByteArrayOutputStream();
        String[] text = Arrays.stream(args).map(String::valueOf).toArray(String[]::new);
        int code = Main.run(text, new PrintStream(out, true), new PrintStream(err, true), terminal);
        return new Run(code, new String(out.toByteArray(), StandardCharsets.UTF_8), new String(err.toByteArray(), StandardCharsets.UTF_8));
    }

    static byte[] bytes(String text) { return text.getBytes(StandardCharsets.UTF_8); }

    /** A class file's stand-in: the stand-in runtime only needs the entry to exist. */
    static final byte[] CLASS = {(byte) 0xCA, (byte) 0xFE, (byte) 0xBA, (byte) 0xBE, 0, 0, 0, 52};

    /** Builds JARs: entries in order, each stored or deflated, with an optional Main-Class. */
    static final class JarBuilder {
        private final Map<String, byte[]> entries = new LinkedHashMap<>();
        private final Map<String, Boolean> stored = new LinkedHashMap<>();
        private String mainClass;
        private final Map<String, String> attributes = new LinkedHashMap<>();
        private boolean manifest = true;

        JarBuilder mainClass(String name) { mainClass = name; return this; }
        JarBuilder attribute(String name, String value) { attributes.put(name, value); return this; }
        JarBuilder noManifest() { manifest = false; return this; }
        JarBuilder deflated(String name, byte[] content) { entries.put(name, content); stored.put(name, false); return this; }
        JarBuilder stored(String name, byte[] content) { entries.put(name, content); stored.put(name, true); return this; }
        JarBuilder folder(String name) { return stored(name, new byte[0]); }

        Path write(Path file) throws IOException {
            Manifest m = new Manifest();
            m.getMainAttributes().put(Attributes.Name.MANIFEST_VERSION, "1.0");
            if (mainClass != null) m.getMainAttributes().put(Attributes.Name.MAIN_CLASS, mainClass);
            for (Map.Entry<String, String> a : attributes.entrySet()) m.getMainAttributes().putValue(a.getKey(), a.getValue());
            try (OutputStream raw = Files.newOutputStream(file);
                 JarOutputStream jar = manifest ? new JarOutputStream(raw, m) : new JarOutputStream(raw)) {
                for (Map.Entry<String, byte[]> e : entries.entrySet()) {
                    ZipEntry entry = new ZipEntry(e.getKey());
                    if (stored.get(e.getKey())) {
                        CRC32 crc = new CRC32();
                        crc.update(e.getValue());
                        entry.setMethod(ZipEntry.STORED);
                        entry.setSize(e.getValue().length);
                        entry.setCrc(crc.getValue());
                    }
                    jar.putNextEntry(entry);
                    jar.write(e.getValue());
                    jar.closeEntry();
                }
            }
            return file;
        }
    }

    /** A program's output lines and exit code. */
    static final class Output {
        final int code;
        final List<String> lines;

        Output(int code, List<String> lines) { this.code = code; this.lines = lines; }

        String text() { return String.join("\n", lines); }
    }

    /** Runs a host command in `folder`; the environment is this one's plus `environment`. */
    static Output command(Path folder, Map<String, String> environment, String... command) throws IOException, InterruptedException {
        ProcessBuilder builder = new ProcessBuilder(command).directory(folder.toFile()).redirectErrorStream(true);
        builder.environment().putAll(environment);
        builder.environment().putIfAbsent("WINEDEBUG", "-all");
        Process process = builder.start();
        process.getOutputStream().close();
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        Thread reader = new Thread(() -> {
            try { byte[] b = new byte[8192]; for (int n; (n = process.getInputStream().read(b)) > 0; ) out.write(b, 0, n); }
            catch (IOException ignored) { /* the process ended */ }
        });
        reader.start();
        boolean ended = process.waitFor(120, TimeUnit.SECONDS);
        if (!ended) process.destroyForcibly();
        reader.join(10000);
        assertTrue(ended, "timed out: " + String.join(" ", command));
        List<String> lines = new ArrayList<>();
        for (String line : new String(out.toByteArray(), StandardCharsets.UTF_8).split("\r?\n"))
            if (!line.isEmpty()) lines.add(line);
        return new Output(process.exitValue(), lines);
    }

    /** What Windows' resource functions find in `program` (see resource_probe.cpp). */
    static Output probe(Path program, int... iconIds) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(Arrays.asList("wine", PROBE.toAbsolutePath().toString(), program.toAbsolutePath().toString()));
        for (int id : iconIds) command.add(Integer.toString(id));
        return command(program.toAbsolutePath().getParent(), new LinkedHashMap<>(), command.toArray(new String[0]));
    }

    /** pefile's view of `program` (see pe_check.py). */
    static Output peCheck(Path program) throws IOException, InterruptedException {
        return command(program.toAbsolutePath().getParent(), new LinkedHashMap<>(), "/usr/bin/python3",
                       PE_CHECK.toString(), program.toAbsolutePath().toString());
    }

    /**
     * Starts `program` under Wine against the stand-in runtime (copied beside it as
     * runtime\bin\client\jvm.dll, which the configuration must name with jvmdll) and returns the
     * stand-in's record.
     */
    static List<String> launch(Path program, String classes) throws IOException, InterruptedException {
        Output run = command(program.toAbsolutePath().getParent(), standIn(program, classes, null),
                             "wine", program.toAbsolutePath().toString());
        assertEquals(0, run.code, run::text);
        return standInLog(program);
    }

    /** The stand-in runtime beside `program` and the environment that configures it. */
    static Map<String, String> standIn(Path program, String classes, String script) throws IOException {
        Path folder = program.toAbsolutePath().getParent();
        Path runtime = folder.resolve("runtime/bin/client");
        Files.createDirectories(runtime);
        Files.copy(BIN.resolve("stubjvm/jvm.dll"), runtime.resolve("jvm.dll"), java.nio.file.StandardCopyOption.REPLACE_EXISTING);
        Files.deleteIfExists(folder.resolve("stub.log"));
        Map<String, String> environment = new LinkedHashMap<>();
        environment.put("STUBJVM_LOG", "stub.log");
        environment.put("STUBJVM_CLASSES", classes);
        environment.put("STUBJVM_JAVA_VERSION", "1.8.0_402");
        if (script != null) environment.put("STUBJVM_SCRIPT", script);
        return environment;
    }

    static List<String> standInLog(Path program) throws IOException {
        Path log = program.toAbsolutePath().getParent().resolve("stub.log");
        return Files.exists(log) ? Files.readAllLines(log, StandardCharsets.UTF_8) : new ArrayList<>();
    }

    static final String RUNTIME_LINE = "jvmdll runtime\\bin\\client\\jvm.dll";

    /** An icon file with one opaque 32-bit image of each size, all of colour `bgra`. */
    static Path icon(Path file, int bgra, int... sizes) throws IOException {
        Bytes.Sink images = new Bytes.Sink();
        Bytes.Sink directory = new Bytes.Sink().u16(0).u16(1).u16(sizes.length);
        int offset = 6 + 16 * sizes.length;
        for (int size : sizes) {
            int maskStride = (size + 31) / 32 * 4;
            Bytes.Sink image = new Bytes.Sink().u32(40).u32(size).u32(size * 2).u16(1).u16(32).u32(0)
                .u32(size * size * 4 + maskStride * size).u32(0).u32(0).u32(0).u32(0);
            for (int i = 0; i < size * size; i++) image.u32(bgra & 0xFFFFFFFFL);
            for (int i = 0; i < maskStride * size; i++) image.u8(0);
            byte[] data = image.toArray();
            directory.u8(size & 0xFF).u8(size & 0xFF).u8(0).u8(0).u16(1).u16(32).u32(data.length).u32(offset);
            offset += data.length;
            images.bytes(data);
        }
        Files.write(file, new Bytes.Sink().bytes(directory.toArray()).bytes(images.toArray()).toArray());
        return file;
    }

    /** An opaque picture of `width` x `height` whose neighbouring pixels differ. */
    static java.awt.image.BufferedImage picture(int width, int height) {
        java.awt.image.BufferedImage image = new java.awt.image.BufferedImage(width, height, java.awt.image.BufferedImage.TYPE_INT_RGB);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) image.setRGB(x, y, (x * 40 & 0xFF) << 16 | (y * 50 & 0xFF) << 8 | (x * 7 + y * 13) & 0xFF);
        return image;
    }

    static Path png(Path file, java.awt.image.BufferedImage image) throws IOException {
        javax.imageio.ImageIO.write(image, "png", file.toFile());
        return file;
    }

    /** A file of `length` bytes that takes next to no disk: zeros, then `tail` at its end. */
    static Path sparse(Path file, long length, byte[] tail) throws IOException {
        try (java.io.RandomAccessFile out = new java.io.RandomAccessFile(file.toFile(), "rw")) {
            out.setLength(length);
            out.seek(length - tail.length);
            out.write(tail);
        }
        return file;
    }

    /** Where the header of section `name` starts in `image`. */
    static int sectionHeader(byte[] image, String name) {
        int fileHeader = Bytes.i32(image, 0x3C) + 4;
        int table = fileHeader + 20 + Bytes.u16(image, fileHeader + 16);
        for (int i = 0; i < Bytes.u16(image, fileHeader + 2); i++) {
            int at = table + i * 40;
            if (new String(image, at, 8, StandardCharsets.ISO_8859_1).replace("\0", "").equals(name)) return at;
        }
        throw new AssertionError("no section " + name);
    }

    /**
     * The launcher whose resource section is `section` bytes of its own: a section grown to that
     * size, then overwritten (the data entries' addresses count from the section's address).
     */
    static byte[] launcherWithResources(Path launcher, java.util.function.IntFunction<byte[]> section) throws Exception {
        ResourceTree tree = new ResourceTree();
        tree.put(ResourceId.of(10), ResourceId.of(1), ResourceTree.ENGLISH_US, new byte[70000]);
        byte[] image = PeImage.read(Files.readAllBytes(launcher)).withResources(tree);
        int header = sectionHeader(image, ".rsrc");
        byte[] content = section.apply(Bytes.i32(image, header + 12));
        System.arraycopy(content, 0, image, Bytes.i32(image, header + 20), content.length);
        return image;
    }

    /** 2000 types that all point at one table of 2000 names, each with one 16 KB datum: billions of bytes to copy. */
    static byte[] resourceBomb(int sectionRva) {
        int count = 2000, names = 16 + count * 8, languages = 2 * names, dataEntry = languages + 24, data = dataEntry + 16;
        Bytes.Sink out = new Bytes.Sink().u32(0).u32(0).u16(0).u16(0).u16(0).u16(count);
        for (int i = 1; i <= count; i++) out.u32(i).u32(0x80000000L | names);
        out.u32(0).u32(0).u16(0).u16(0).u16(0).u16(count);
        for (int i = 1; i <= count; i++) out.u32(i).u32(0x80000000L | languages);
        out.u32(0).u32(0).u16(0).u16(0).u16(0).u16(1).u32(ResourceTree.ENGLISH_US).u32(dataEntry);
        out.u32(sectionRva + data).u32(16384).u32(0).u32(0);
        return out.bytes(new byte[16384]).toArray();
    }
}
