package com.kestovan.nuv.pack;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.Charset;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipException;
import java.util.zip.ZipFile;

/** `inspect`: what a packed program holds, read as the launcher and the Java runtime read it. */
final class Inspector {
    private static final int WINDOW = 22 + Configuration.MAX_COMMENT;

    private Inspector() {}

    static void run(Path program, Charset charset, PrintStream out) throws PackException {
        byte[] bytes = Inputs.read(program, program.toString());
        PeImage image;
        try {
            image = PeImage.read(bytes);
        } catch (PackException e) {
            throw new PackException(program + " is not a Windows program");
        }
        out.println(program + ": " + bytes.length + " bytes, launcher image " + image.imageLength() + " bytes");
        configuration(bytes, charset, out);
        archive(program, bytes, out);
        resources(image, out);
        out.println("signed: " + (image.isSigned() ? "yes (Authenticode certificate table, " + image.certificateSize() + " bytes)" : "no"));
    }

    /** The comment as the launcher finds it: after the last end-record signature of the last 51222 bytes. */
    private static void configuration(byte[] b, Charset charset, PrintStream out) {
        int record = -1;
        for (int at = b.length - 22; at >= Math.max(0, b.length - WINDOW) && record < 0; at--)
            if (at >= 0 && Bytes.u32(b, at) == 0x06054B50L) record = at;
        if (record < 0) {
            out.println("configuration: none (no archive end record in the last " + WINDOW + " bytes)");
            return;
        }
        int start = record + 22, end = start;
        while (end < b.length && b[end] != 0) end++;
        out.println("configuration (" + (end - start) + " bytes):");
        for (String line : new String(b, start, end - start, charset).split("\r\n|\n\r|\r|\n"))
            if (!line.isEmpty()) out.println("    " + line);
        int declared = Bytes.u16(b, record + 20);
        if (b.length - start != declared)
            out.println("    (" + (b.length - start - declared) + " bytes follow the comment's declared "
                + declared + ": a signature or other appended data)");
    }

    private static void archive(Path program, byte[] b, PrintStream out) {
        List<String> support = new ArrayList<>();
        int count;
        try (ZipFile zip = new ZipFile(program.toFile())) {
            count = zip.size();
            for (Enumeration<? extends ZipEntry> e = zip.entries(); e.hasMoreElements(); ) {
                String name = e.nextElement().getName();
                if (name.startsWith(Builder.SUPPORT_FOLDER) && name.endsWith(".class")
                        && name.indexOf('/', Builder.SUPPORT_FOLDER.length()) < 0)
                    support.add(name.substring(Builder.SUPPORT_FOLDER.length()));
            }
        } catch (ZipException e) {
            out.println("archive: none readable");
            return;
        } catch (IOException e) {
            out.println("archive: cannot be read (" + Inputs.reason(e) + ")");
            return;
        }
        out.println("archive: " + count + " entries, offsets counted from " + archiveStart(b));
        out.println("support classes: " + (support.isEmpty() ? "none" : String.join(", ", support)));
    }

    private static String archiveStart(byte[] b) {
        for (int at = b.length - 22; at >= Math.max(0, b.length - 22 - 0xFFFF); at--)
            if (Bytes.u32(b, at) == 0x06054B50L) {
                long start = at - Bytes.u32(b, at + 12) - Bytes.u32(b, at + 16);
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
