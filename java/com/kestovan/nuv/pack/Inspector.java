package com.kestovan.nuv.pack;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.Charset;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipFile;

/** `inspect`: what a packed program holds, read as the launcher and the Java runtime read it. */
final class Inspector {
    private static final int WINDOW = 22 + Configuration.MAX_COMMENT;

    private Inspector() {}

    static void run(Path program, Charset charset, PrintStream out) throws PackException {
        String label = program.toString();
        long size = Inputs.size(program, label);
        PeImage image;
        try {
            image = PeImage.read(program, label);
        } catch (PackException e) {
            if (e.getMessage().startsWith(label) || e.getMessage().startsWith("cannot read")) throw e;
            throw new PackException(program + " is not a Windows program");
        }
        // Only the image and the tail are read: a program may be larger than an array can hold.
        int tailLength = (int) Math.min(size, 22 + 0xFFFF);
        long tailStart = size - tailLength;
        byte[] tail = Inputs.readAt(program, label, tailStart, tailLength);
        out.println(program + ": " + size + " bytes, launcher image " + image.imageLength() + " bytes");
        out.println(machine(image));
        out.println("subsystem: " + subsystem(image.subsystem()));
        int record = configuration(tail, tailStart, image, charset, out);
        archive(program, tail, tailStart, out);
        resources(image, out);
        if (record >= 0) out.println(SignatureRoom.describe(tail, tailStart, tailStart + record, image, label));
        else out.println("signed: " + (image.isSigned() ? "yes (Authenticode certificate table, " + image.certificateSize() + " bytes)" : "no"));
    }

    private static String subsystem(int value) {
        switch (value) {
            case PeImage.WINDOWS_SUBSYSTEM: return "windows (a GUI program: a launch failure shows a message box)";
            case PeImage.CONSOLE_SUBSYSTEM:
                return "console (a command-line program: the console's standard streams, a launch failure on"
                    + " standard error, java's exit status)";
            default: return value + " (neither windows nor console)";
        }
    }

    /** Which launcher the image is, as --arch names it, and the Java runtimes it can load. */
    private static String machine(PeImage image) {
        String header = image.format() + " (" + String.format("0x%04X", image.machine()) + ")";
        Arch arch = image.arch();
        if (arch == null) return "machine: " + header + ", which no nuv launcher is built for";
        return "machine: " + arch.flag + ", " + header + ", for a " + arch.bits + " Java runtime";
    }

    /**
     * The comment as the launcher finds it: after the last end-record signature of the last 51222
     * bytes, up to the first zero byte; a signature's bytes are not shown as lines. `b` is the
     * file from `bStart` to its end. Returns where in `b` that end record is, or -1.
     */
    private static int configuration(byte[] b, long bStart, PeImage image, Charset charset, PrintStream out) {
        int record = -1;
        for (int at = b.length - 22; at >= Math.max(0, b.length - WINDOW) && record < 0; at--)
            if (at >= 0 && Bytes.u32(b, at) == 0x06054B50L) record = at;
        if (record < 0) {
            out.println("configuration: none (no archive end record in the last " + WINDOW + " bytes)");
            return -1;
        }
        int start = record + 22, end = start;
        long table = image.certificateOffset() - bStart;
        long limit = image.isSigned() && table >= start ? Math.min(table, b.length) : b.length;
        while (end < limit && b[end] != 0) end++;
        out.println("configuration (" + (end - start) + " bytes):");
        for (String line : new String(b, start, end - start, charset).split("\r\n|\n\r|\r|\n"))
            if (!line.isEmpty()) out.println("    " + line);
        return record;
    }

    /** The archive as its central directory lists it, and whether the JDK's own reader (HotSpot's) opens it. */
    private static void archive(Path program, byte[] tail, long tailStart, PrintStream out) {
        List<String> names;
        try {
            names = SourceArchive.entryNames(program);
        } catch (PackException e) {
            out.println("archive: none readable (" + e.getMessage() + ")");
            return;
        }
        List<String> support = new ArrayList<>();
        for (String name : names)
            if (name.startsWith(Builder.SUPPORT_FOLDER) && name.endsWith(".class")
                    && name.indexOf('/', Builder.SUPPORT_FOLDER.length()) < 0)
                support.add(name.substring(Builder.SUPPORT_FOLDER.length()));
        String hotSpot;
        try (ZipFile zip = new ZipFile(program.toFile())) {
            hotSpot = zip.size() == names.size() ? "HotSpot runtimes read it" : "HotSpot runtimes read " + zip.size() + " of them";
        } catch (IOException e) {
            hotSpot = "HotSpot runtimes cannot read it (" + Inputs.reason(e) + ")";
        }
        out.println("archive: " + names.size() + " entries, offsets counted from " + archiveStart(tail, tailStart) + "; " + hotSpot);
        out.println("support classes: " + (support.isEmpty() ? "none" : String.join(", ", support)));
    }

    private static String archiveStart(byte[] tail, long tailStart) {
        for (int at = tail.length - 22; at >= 0; at--)
            if (Bytes.u32(tail, at) == 0x06054B50L) {
                long start = tailStart + at - Bytes.u32(tail, at + 12) - Bytes.u32(tail, at + 16);
                return start == 0 ? "the start of the file" : "the archive's first byte, at " + start;
            }
        return "nowhere";
    }

    private static void resources(PeImage image, PrintStream out) {
        ResourceTree tree;
        try {
            tree = image.resources();
        } catch (PackException e) {
            out.println("resources: " + e.getMessage());
            return;
        }
        out.println("resources (" + tree.count() + "):");
        List<byte[]> versions = new ArrayList<>();
        tree.forEach((type, name, language, resource) -> {
            String detail = "";
            if (type.equals(ResourceId.GROUP_ICON)) detail = ": " + IconFile.describeGroup(resource.data);
            else if (type.equals(ResourceId.BITMAP)) detail = ": " + SplashBitmap.describe(resource.data);
            else if (type.equals(ResourceId.VERSION)) versions.add(resource.data);
            out.println("    " + type.typeName() + " " + name + ", language " + language + ", "
                + resource.data.length + " bytes" + detail);
        });
        for (byte[] version : versions) {
            out.println("version info:");
            for (Map.Entry<String, String> e : VersionInfo.read(version).entrySet())
                out.println("    " + e.getKey() + ": " + e.getValue());
        }
        if (versions.isEmpty()) out.println("version info: none");
    }
}
