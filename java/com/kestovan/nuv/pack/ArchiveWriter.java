package com.kestovan.nuv.pack;

import java.io.IOException;
import java.io.OutputStream;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.util.zip.CRC32;
import java.util.zip.Deflater;

/**
 * Writes the application archive behind the launcher image: entries of the source JARs copied
 * byte for byte (no recompression), new entries deflated by the JDK, then the central directory
 * and the end record followed by the configuration comment. Every offset counts from the start
 * of the whole file, which is `base` bytes before the archive's first byte.
 */
final class ArchiveWriter {
    interface Progress { void copied(long bytes); }

    private static final int DOS_1980_01_01 = 0x21;

    private final OutputStream out;
    private final long base;
    private long written;
    private int count;
    private final Bytes.Sink central = new Bytes.Sink();
    private final byte[] buffer = new byte[1 << 16];

    ArchiveWriter(OutputStream out, long base) {
        this.out = out;
        this.base = base;
    }

    int entryCount() { return count; }

    void copy(SourceArchive.Entry entry, Progress progress) throws IOException, PackException {
        SourceArchive source = entry.source;
        SourceArchive.LocalHeader local;
        try {
            local = source.localHeader(entry);
        } catch (IOException e) {
            throw source.unreadable(entry, e);
        }
        // Sizes and checksum go into the local header, so no data descriptor follows the data.
        int flags = entry.flags & ~0x0008;
        long offset = position();
        writeLocal(entry.versionNeeded, flags, entry.method, entry.time, entry.date, entry.crc,
                   entry.compressedSize, entry.size, entry.rawName, local.extra);
        RandomAccessFile file = source.file();
        file.seek(local.dataStart);
        for (long left = entry.compressedSize; left > 0; ) {
            int chunk = (int) Math.min(buffer.length, left);
            try {
                file.readFully(buffer, 0, chunk);
            } catch (IOException e) {
                throw source.unreadable(entry, e);
            }
            emit(buffer, 0, chunk);
            left -= chunk;
            progress.copied(chunk);
        }
        writeCentral(entry.versionMadeBy, entry.versionNeeded, flags, entry.method, entry.time, entry.date,
                     entry.crc, entry.compressedSize, entry.size, entry.rawName, entry.centralExtra,
                     entry.comment, entry.internalAttributes, entry.externalAttributes, offset);
    }

    /** A new entry, deflated. */
    void add(String name, byte[] content) throws IOException, PackException {
        CRC32 crc = new CRC32();
        crc.update(content);
        Deflater deflater = new Deflater(Deflater.BEST_COMPRESSION, true);
        deflater.setInput(content);
        deflater.finish();
        Bytes.Sink compressed = new Bytes.Sink();
        while (!deflater.finished()) compressed.bytes(buffer, 0, deflater.deflate(buffer));
        deflater.end();
        byte[] data = compressed.toArray();
        byte[] rawName = name.getBytes(StandardCharsets.UTF_8);
        long offset = position();
        writeLocal(20, 0x0800, 8, 0, DOS_1980_01_01, crc.getValue(), data.length, content.length, rawName, new byte[0]);
        emit(data, 0, data.length);
        writeCentral(20, 20, 0x0800, 8, 0, DOS_1980_01_01, crc.getValue(), data.length, content.length,
                     rawName, new byte[0], new byte[0], 0, 0, offset);
    }

    /**
     * The central directory, the end record and `comment`; the archive is complete after it. The
     * end record declares `room` bytes more comment than follow it, for a signature appended later.
     */
    void finish(byte[] comment, SignatureRoom room) throws IOException, PackException {
        long centralOffset = position();
        byte[] directory = central.toArray();
        emit(directory, 0, directory.length);
        long declared = comment.length + room.bytesAfter(checkOffset(position()) + 22 + comment.length);
        room.requireFit(comment.length, declared);
        byte[] end = new Bytes.Sink().u32(0x06054B50L).u16(0).u16(0).u16(count).u16(count)
            .u32(directory.length).u32(centralOffset).u16((int) declared).toArray();
        emit(end, 0, end.length);
        emit(comment, 0, comment.length);
    }

    private long position() throws PackException { return checkOffset(base + written); }

    private static long checkOffset(long offset) throws PackException {
        if (offset > SourceArchive.MAX_OFFSET)
            throw new PackException("the program would be larger than 4 GB, more than its archive can address");
        return offset;
    }

    private void writeLocal(int versionNeeded, int flags, int method, int time, int date, long crc,
                            long compressedSize, long size, byte[] name, byte[] extra) throws IOException, PackException {
        if (++count > SourceArchive.MAX_ENTRIES)
            throw new PackException("the archive would hold more than " + SourceArchive.MAX_ENTRIES + " entries");
        byte[] header = new Bytes.Sink().u32(0x04034B50L).u16(versionNeeded).u16(flags).u16(method)
            .u16(time).u16(date).u32(crc).u32(compressedSize).u32(size).u16(name.length).u16(extra.length)
            .bytes(name).bytes(extra).toArray();
        emit(header, 0, header.length);
    }

    private void writeCentral(int versionMadeBy, int versionNeeded, int flags, int method, int time, int date,
                              long crc, long compressedSize, long size, byte[] name, byte[] extra, byte[] comment,
                              int internalAttributes, long externalAttributes, long offset) {
        central.u32(0x02014B50L).u16(versionMadeBy).u16(versionNeeded).u16(flags).u16(method).u16(time).u16(date)
               .u32(crc).u32(compressedSize).u32(size).u16(name.length).u16(extra.length).u16(comment.length)
               .u16(0).u16(internalAttributes).u32(externalAttributes).u32(offset)
               .bytes(name).bytes(extra).bytes(comment);
    }

    private void emit(byte[] b, int from, int length) throws IOException {
        out.write(b, from, length);
        written += length;
    }
}
