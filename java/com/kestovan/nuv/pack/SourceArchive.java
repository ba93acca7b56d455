package com.kestovan.nuv.pack;

import java.io.ByteArrayInputStream;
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
import java.util.zip.CRC32;
import java.util.zip.DataFormatException;
import java.util.zip.Inflater;
import java.util.zip.ZipException;
import java.util.zip.ZipFile;

/**
 * An application JAR read entry by entry so that each entry's bytes can be copied as they are,
 * compressed or not. The JDK's own reader opens it first, so what it refuses is refused here;
 * the central directory is then read for where each entry's bytes lie. The archive may follow
 * other bytes (a packed program can be packed again): its start is found from its end record.
 * A ZIP64 archive is read through its ZIP64 records; its entries are written without them.
 */
final class SourceArchive implements AutoCloseable {
    /** What the launcher's archive holds: it has no ZIP64 records. */
    static final int MAX_ENTRIES = 0xFFFF;
    static final long MAX_OFFSET = 0xFFFFFFFFL;
    /** The largest entry nuvpack reads itself (a manifest, a services file). */
    private static final int MAX_READ = 16 << 20;
    private static final int ZIP64_FIELD = 0x0001;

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

        /** The central record at `at` of `c`; `start` is where the archive's offsets count from. */
        Entry(SourceArchive source, byte[] c, int at, String name, byte[] rawName, long start) throws PackException {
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
            int nameLength = Bytes.u16(c, at + 28), extraLength = Bytes.u16(c, at + 30), commentLength = Bytes.u16(c, at + 32);
            internalAttributes = Bytes.u16(c, at + 36);
            externalAttributes = Bytes.u32(c, at + 38);
            byte[] extra = slice(c, at + 46 + nameLength, extraLength);
            comment = slice(c, at + 46 + nameLength + extraLength, commentLength);
            // A field that reads 0xFFFFFFFF is in the ZIP64 field, in this order.
            byte[] zip64 = field(extra, ZIP64_FIELD);
            int next = 0;
            long[] values = {Bytes.u32(c, at + 24), Bytes.u32(c, at + 20), Bytes.u32(c, at + 42)};
            for (int i = 0; i < values.length; i++) {
                if (values[i] != MAX_OFFSET) continue;
                if (zip64 == null || !Bytes.inside(zip64, next, 8) || u64(zip64, next) < 0)
                    throw new PackException(source.label + ": the central record of " + name + " is damaged");
                values[i] = u64(zip64, next);
                next += 8;
            }
            size = values[0];
            compressedSize = values[1];
            localHeader = start + values[2];
            centralExtra = without(extra, ZIP64_FIELD);
            if (size > MAX_OFFSET || compressedSize > MAX_OFFSET)
                throw new PackException(source.label + ": the entry " + name + " is larger than 4 GB,"
                    + " more than the launcher's archive holds");
        }

        boolean isDirectory() { return name.endsWith("/"); }
    }

    final String label;  // how messages name it: "--jar app.jar"
    final List<Entry> entries = new ArrayList<>();
    // Read from META-INF/MANIFEST.MF when the archive has one.
    Entry manifestEntry;
    Manifest manifest;
    String mainClass;  // Main-Class, or null
    boolean multiRelease;
    private final RandomAccessFile file;
    private boolean commentEndsTheFile;

    private SourceArchive(String label, RandomAccessFile file) {
        this.label = label;
        this.file = file;
    }

    static SourceArchive open(Path path) throws PackException {
        String label = "--jar " + path;
        Inputs.requireFile(path, label);
        ZipException refused = null;
        int jdkCount = -1;
        try (ZipFile zip = new ZipFile(path.toFile())) {
            jdkCount = zip.size();
        } catch (ZipException e) {
            refused = e;
        } catch (IOException e) {
            throw new PackException("cannot read " + label + ": " + Inputs.reason(e));
        }
        RandomAccessFile file = null;
        try {
            file = new RandomAccessFile(path.toFile(), "r");
            SourceArchive archive = new SourceArchive(label, file);
            PackException notAnArchive = refused == null ? null : new PackException(label + " is not a JAR or ZIP archive" + detail(refused));
            try {
                archive.readDirectory();
            } catch (PackException e) {
                throw notAnArchive == null ? e : notAnArchive;
            }
            // The JDK takes no bytes after the comment, nor a comment longer than the file (a packed
            // program signed, or with room for a signature); unzip and the launcher read those.
            if (notAnArchive != null && archive.commentEndsTheFile) throw notAnArchive;
            if (notAnArchive == null && archive.entries.size() != jdkCount)
                throw new PackException(label + ": its central directory lists " + archive.entries.size()
                    + " entries, the JDK reads " + jdkCount);
            archive.readManifest();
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
        try (SourceArchive archive = new SourceArchive(path.toString(), new RandomAccessFile(path.toFile(), "r"))) {
            archive.readDirectory();
            List<String> names = new ArrayList<>();
            for (Entry entry : archive.entries) names.add(entry.name);
            return names;
        } catch (IOException e) {
            throw new PackException("cannot read " + path + ": " + Inputs.reason(e));
        }
    }

    private static String detail(ZipException e) { return e.getMessage() == null ? "" : " (" + e.getMessage() + ")"; }

    private void readManifest() throws PackException {
        for (Entry entry : entries)
            if (manifestEntry == null && entry.name.equals("META-INF/MANIFEST.MF")) manifestEntry = entry;
        if (manifestEntry == null) return;
        try (InputStream in = new ByteArrayInputStream(content(manifestEntry))) {
            manifest = new Manifest(in);
        } catch (IOException e) {
            throw new PackException(label + ": its manifest cannot be read (" + Inputs.reason(e) + ")");
        }
        String value = manifest.getMainAttributes().getValue("Main-Class");
        mainClass = value == null || value.trim().isEmpty() ? null : value.trim();
        value = manifest.getMainAttributes().getValue("Multi-Release");
        multiRelease = value != null && value.trim().equalsIgnoreCase("true");
    }

    private void readDirectory() throws IOException, PackException {
        long length = file.length();
        int tail = (int) Math.min(length, 22 + 0xFFFF);
        byte[] end = readAt(length - tail, tail);
        int record = -1;
        for (int at = tail - 22; at >= 0 && record < 0; at--)
            if (Bytes.u32(end, at) == 0x06054B50L) record = at;
        if (record < 0) throw new PackException(label + " is not a JAR or ZIP archive (no end record)");
        long recordPosition = length - tail + record;
        commentEndsTheFile = recordPosition + 22 + Bytes.u16(end, record + 20) == length;
        long count = Bytes.u16(end, record + 10);
        long centralSize = Bytes.u32(end, record + 12), centralOffset = Bytes.u32(end, record + 16);
        long centralEnd = recordPosition;
        byte[] locator = recordPosition >= 20 ? readAt(recordPosition - 20, 20) : new byte[20];
        if ((count == 0xFFFF || centralSize == MAX_OFFSET || centralOffset == MAX_OFFSET) && Bytes.u32(locator, 0) == 0x07064B50L) {
            // The ZIP64 locator before the end record gives where the ZIP64 end record is, from the file's start.
            long zip64End = u64(locator, 8);
            byte[] zip64 = zip64End >= 0 && zip64End <= recordPosition - 20 - 56 ? readAt(zip64End, 56) : null;
            if (zip64 == null || Bytes.u32(zip64, 0) != 0x06064B50L)
                throw new PackException(label + ": its ZIP64 end record is damaged");
            count = u64(zip64, 32);
            centralSize = u64(zip64, 40);
            centralOffset = u64(zip64, 48);
            centralEnd = zip64End;
        }
        long centralStart = centralEnd - centralSize;
        long start = centralStart - centralOffset;
        if (centralSize < 0 || centralOffset < 0 || centralStart < 0 || start < 0)
            throw new PackException(label + ": its end record points outside the file");
        if (centralSize > Integer.MAX_VALUE || count > centralSize / 46) throw new PackException(label + ": its central directory is damaged");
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
            entries.add(new Entry(this, central, at, name, rawName, start));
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
        return new LocalHeader(without(readAt(extraStart, extraLength), ZIP64_FIELD), extraStart + extraLength);
    }

    /** The entry's bytes, uncompressed. */
    byte[] content(Entry entry) throws PackException {
        if (entry.size > MAX_READ || entry.compressedSize > MAX_READ)
            throw new PackException(label + ": the entry " + entry.name + " is too large for nuvpack to read (over "
                + (MAX_READ >> 20) + " MB)");
        if (entry.method != 0 && entry.method != 8)
            throw new PackException(label + ": the entry " + entry.name + " is compressed with method " + entry.method
                + ", which nuvpack cannot read");
        byte[] data;
        try {
            byte[] stored = readAt(localHeader(entry).dataStart, (int) entry.compressedSize);
            data = entry.method == 0 ? stored : inflate(stored, (int) entry.size);
        } catch (IOException e) {
            throw unreadable(entry, e);
        }
        CRC32 crc = new CRC32();
        if (data != null) crc.update(data);
        if (data == null || data.length != entry.size || crc.getValue() != entry.crc)
            throw new PackException(label + ": the entry " + entry.name + " is damaged");
        return data;
    }

    /** `size` bytes inflated from `deflated`, or null when they are not there. */
    private static byte[] inflate(byte[] deflated, int size) {
        Inflater inflater = new Inflater(true);
        try {
            inflater.setInput(deflated);
            byte[] data = new byte[size];
            int done = 0;
            while (done < size) {
                int n = inflater.inflate(data, done, size - done);
                if (n == 0 && (inflater.finished() || inflater.needsInput() || inflater.needsDictionary())) return null;
                done += n;
            }
            return data;
        } catch (DataFormatException e) {
            return null;
        } finally {
            inflater.end();
        }
    }

    /** The data of the first extra-field block with `id`, or null. */
    private static byte[] field(byte[] extra, int id) {
        for (int at = 0; at + 4 <= extra.length; at += 4 + Bytes.u16(extra, at + 2)) {
            int length = Bytes.u16(extra, at + 2);
            if (at + 4 + length > extra.length) return null;
            if (Bytes.u16(extra, at) == id) return slice(extra, at + 4, length);
        }
        return null;
    }

    /** The extra field without its blocks of `id`; one that is not a list of blocks stays as it is. */
    private static byte[] without(byte[] extra, int id) {
        Bytes.Sink kept = new Bytes.Sink();
        int at = 0;
        while (at + 4 <= extra.length) {
            int length = Bytes.u16(extra, at + 2);
            if (at + 4 + length > extra.length) return extra;
            if (Bytes.u16(extra, at) != id) kept.bytes(extra, at, 4 + length);
            at += 4 + length;
        }
        return at == extra.length ? kept.toArray() : extra;
    }

    private static long u64(byte[] b, int at) { return Bytes.u32(b, at) | Bytes.u32(b, at + 4) << 32; }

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
