package com.kestovan.nuv.pack;

import java.io.IOException;
import java.io.InputStream;
import java.io.RandomAccessFile;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.jar.Manifest;
import java.util.zip.ZipEntry;
import java.util.zip.ZipException;
import java.util.zip.ZipFile;

/**
 * An application JAR read entry by entry so that each entry's bytes can be copied as they are,
 * compressed or not. The JDK's own reader opens it first, so what it refuses is refused here;
 * the central directory is then read for where each entry's bytes lie. The archive may follow
 * other bytes (a packed program can be packed again): its start is found from its end record.
 */
final class SourceArchive implements AutoCloseable {
    static final int MAX_ENTRIES = 0xFFFF;
    static final long MAX_OFFSET = 0xFFFFFFFFL;

    /** One entry, with the central-directory fields that travel with it. */
    static final class Entry {
        final SourceArchive source;
        final String name;
        final byte[] rawName;
        final int versionMadeBy, versionNeeded, flags, method, time, date;
        final long crc, compressedSize, size;
        final byte[] centralExtra, comment;
        final int internalAttributes;
        final long externalAttributes;
        final long localHeader;

        Entry(SourceArchive source, byte[] c, int at, String name, byte[] rawName, long localHeader) {
            this.source = source;
            this.name = name;
            this.rawName = rawName;
            versionMadeBy = Bytes.u16(c, at + 4);
            versionNeeded = Bytes.u16(c, at + 6);
            flags = Bytes.u16(c, at + 8);
            method = Bytes.u16(c, at + 10);
            time = Bytes.u16(c, at + 12);
            date = Bytes.u16(c, at + 14);
            crc = Bytes.u32(c, at + 16);
            compressedSize = Bytes.u32(c, at + 20);
            size = Bytes.u32(c, at + 24);
            int nameLength = Bytes.u16(c, at + 28), extraLength = Bytes.u16(c, at + 30), commentLength = Bytes.u16(c, at + 32);
            internalAttributes = Bytes.u16(c, at + 36);
            externalAttributes = Bytes.u32(c, at + 38);
            centralExtra = slice(c, at + 46 + nameLength, extraLength);
            comment = slice(c, at + 46 + nameLength + extraLength, commentLength);
            this.localHeader = localHeader;
        }

        boolean isDirectory() { return name.endsWith("/"); }
    }

    final String label;  // how messages name it: "--jar app.jar"
    final List<Entry> entries = new ArrayList<>();
    final String mainClass;  // the manifest's Main-Class, or null
    private final RandomAccessFile file;

    private SourceArchive(String label, RandomAccessFile file, String mainClass) {
        this.label = label;
        this.file = file;
        this.mainClass = mainClass;
    }

    static SourceArchive open(Path path) throws PackException {
        String label = "--jar " + path;
        Inputs.requireFile(path, label);
        String mainClass;
        int jdkCount;
        try (ZipFile zip = new ZipFile(path.toFile())) {
            jdkCount = zip.size();
            mainClass = mainClassOf(zip);
        } catch (ZipException e) {
            throw new PackException(label + " is not a JAR or ZIP archive" + detail(e));
        } catch (IOException e) {
            throw new PackException("cannot read " + label + ": " + Inputs.reason(e));
        }
        RandomAccessFile file = null;
        try {
            file = new RandomAccessFile(path.toFile(), "r");
            SourceArchive archive = new SourceArchive(label, file, mainClass);
            archive.readDirectory();
            if (archive.entries.size() != jdkCount)
                throw new PackException(label + ": its central directory lists " + archive.entries.size()
                    + " entries, the JDK reads " + jdkCount);
            file = null;
            return archive;
        } catch (IOException e) {
            throw new PackException("cannot read " + label + ": " + Inputs.reason(e));
        } finally {
            if (file != null) try { file.close(); } catch (IOException ignored) { /* reading only */ }
        }
    }

    /** The entry names of the archive at the end of `path`, from its central directory alone. */
    static List<String> entryNames(Path path) throws PackException {
        try (SourceArchive archive = new SourceArchive(path.toString(), new RandomAccessFile(path.toFile(), "r"), null)) {
            archive.readDirectory();
            List<String> names = new ArrayList<>();
            for (Entry entry : archive.entries) names.add(entry.name);
            return names;
        } catch (IOException e) {
            throw new PackException("cannot read " + path + ": " + Inputs.reason(e));
        }
    }

    private static String detail(ZipException e) { return e.getMessage() == null ? "" : " (" + e.getMessage() + ")"; }

    private static String mainClassOf(ZipFile zip) throws IOException {
        ZipEntry entry = zip.getEntry("META-INF/MANIFEST.MF");
        if (entry == null) return null;
        try (InputStream in = zip.getInputStream(entry)) {
            String value = new Manifest(in).getMainAttributes().getValue("Main-Class");
            return value == null || value.trim().isEmpty() ? null : value.trim();
        }
    }

    private void readDirectory() throws IOException, PackException {
        long length = file.length();
        int tail = (int) Math.min(length, 22 + 0xFFFF);
        byte[] end = readAt(length - tail, tail);
        int record = -1;
        for (int at = tail - 22; at >= 0 && record < 0; at--)
            if (Bytes.u32(end, at) == 0x06054B50L) record = at;
        if (record < 0) throw new PackException(label + " is not a JAR or ZIP archive (no end record)");
        int count = Bytes.u16(end, record + 10);
        long centralSize = Bytes.u32(end, record + 12), centralOffset = Bytes.u32(end, record + 16);
        if (count == 0xFFFF || centralSize == MAX_OFFSET || centralOffset == MAX_OFFSET)
            throw new PackException(label + " is a ZIP64 archive; the launcher's archive holds at most 65535 entries and 4 GB");
        long recordPosition = length - tail + record;
        long centralStart = recordPosition - centralSize;
        long start = centralStart - centralOffset;
        if (centralStart < 0 || start < 0) throw new PackException(label + ": its end record points outside the file");
        byte[] central = readAt(centralStart, (int) centralSize);
        Charset fallback = Charset.forName("IBM437");
        int at = 0;
        for (int i = 0; i < count; i++) {
            if (!Bytes.inside(central, at, 46) || Bytes.u32(central, at) != 0x02014B50L)
                throw new PackException(label + ": its central directory is damaged");
            int nameLength = Bytes.u16(central, at + 28);
            int headerLength = 46 + nameLength + Bytes.u16(central, at + 30) + Bytes.u16(central, at + 32);
            if (!Bytes.inside(central, at, headerLength)) throw new PackException(label + ": its central directory is damaged");
            byte[] rawName = slice(central, at + 46, nameLength);
            boolean utf8 = (Bytes.u16(central, at + 8) & 0x800) != 0;
            String name = new String(rawName, utf8 || isAscii(rawName) ? StandardCharsets.UTF_8 : fallback);
            entries.add(new Entry(this, central, at, name, rawName, start + Bytes.u32(central, at + 42)));
            at += headerLength;
        }
    }

    private static boolean isAscii(byte[] b) {
        for (byte x : b) if (x < 0) return false;
        return true;
    }

    /** What the entry's local header tells: its extra field and where its stored bytes begin. */
    static final class LocalHeader {
        final byte[] extra;
        final long dataStart;

        LocalHeader(byte[] extra, long dataStart) {
            this.extra = extra;
            this.dataStart = dataStart;
        }
    }

    LocalHeader localHeader(Entry entry) throws IOException, PackException {
        byte[] local = readAt(entry.localHeader, 30);
        if (Bytes.u32(local, 0) != 0x04034B50L) throw new PackException(label + ": the entry " + entry.name + " is damaged");
        long extraStart = entry.localHeader + 30 + Bytes.u16(local, 26);
        int extraLength = Bytes.u16(local, 28);
        return new LocalHeader(readAt(extraStart, extraLength), extraStart + extraLength);
    }

    RandomAccessFile file() { return file; }

    PackException unreadable(Entry entry, IOException e) {
        return new PackException(label + ": cannot read the entry " + entry.name + " ("
            + (e instanceof java.io.EOFException ? "the file ends inside it" : Inputs.reason(e)) + ")");
    }

    byte[] readAt(long position, int length) throws IOException {
        byte[] b = new byte[length];
        file.seek(position);
        file.readFully(b);
        return b;
    }

    private static byte[] slice(byte[] b, int from, int length) { return Arrays.copyOfRange(b, from, from + length); }

    @Override public void close() throws IOException { file.close(); }
}
