package com.kestovan.nuv.pack;

import java.nio.file.Path;

/**
 * Room in the archive comment for an Authenticode signature appended after the program is built.
 *
 * A signer pads the file with zeros to a multiple of 8 bytes and appends its certificate table;
 * the end record's comment length is covered by the signature, so it has to count those bytes
 * before signing. HotSpot's ZIP reader accepts the archive only when the declared comment ends
 * exactly at the end of the file: its one other rule for trailing bytes needs a local header
 * where the offsets begin, and here they begin at the file's "MZ".
 */
final class SignatureRoom {
    /** A certificate table holds at least one WIN_CERTIFICATE header. */
    static final int MIN_TABLE = 8;

    private final long tableSize;

    /** `tableSize` 0 makes no room. */
    SignatureRoom(long tableSize) { this.tableSize = tableSize; }

    /** The bytes a signer adds to a file of `length` bytes. */
    long bytesAfter(long length) { return tableSize == 0 ? 0 : padding(length) + tableSize; }

    /** Refuses a comment that, `declared` bytes long with the room, would be out of the launcher's reach. */
    void requireFit(int commentLength, long declared) throws PackException {
        if (declared > Configuration.MAX_COMMENT)
            throw new PackException("the configuration (" + commentLength + " bytes) and room for a " + tableSize
                + "-byte certificate table do not fit in the last " + Configuration.MAX_COMMENT
                + " bytes of the file, where the launcher looks for its configuration");
    }

    static long padding(long length) { return (8 - length % 8) % 8; }

    /** The certificate table size of a signed program, as its security directory gives it. */
    static long tableSizeOf(Path signed) throws PackException {
        String label = "--signature-like " + signed;
        PeImage image;
        try {
            image = PeImage.read(signed, label);
        } catch (PackException e) {
            throw e.getMessage().startsWith(label) ? e : new PackException(label + ": not a Windows program");
        }
        if (!image.isSigned()) throw new PackException(label + ": the program is not signed; give one signed as this one will be");
        if (image.certificateSize() < MIN_TABLE) throw new PackException(label + ": its certificate table is damaged");
        return image.certificateSize();
    }

    /**
     * Whether the archive comment, whose end record is at `record` in the file, reaches the end of
     * the file as HotSpot requires, and if not what to do. `tail` holds the file from `tailStart`
     * to its end, the record among them; `program` names the file in the advice.
     */
    static String describe(byte[] tail, long tailStart, long record, PeImage image, String program) {
        long start = record + 22, reach = start + Bytes.u16(tail, (int) (record - tailStart) + 20), end = tailStart + tail.length;
        if (!image.isSigned()) {
            if (reach == end) return "signed: no";
            if (reach < end)
                return "signed: no; " + (end - reach) + " bytes follow the archive comment, so HotSpot runtimes cannot read the archive";
            long table = reach - end - padding(end);
            if (table < MIN_TABLE)
                return "signed: no; the archive comment claims " + (reach - end) + " bytes more than the file holds,"
                    + " so HotSpot runtimes cannot read the archive";
            return "signed: no; the archive comment has room for a " + table + "-byte certificate table:"
                + " sign the program as the one measured was signed, since HotSpot runtimes cannot read the archive until then";
        }
        long size = image.certificateSize(), table = image.certificateOffset();
        String signed = "signed: yes (Authenticode certificate table, " + size + " bytes); ";
        if (reach == end) return signed + "the archive comment reaches the end of the file, so HotSpot runtimes read the archive";
        long textEnd = start;
        while (textEnd < Math.min(table, end) && tail[(int) (textEnd - tailStart)] != 0) textEnd++;
        long room = reach - textEnd;
        String advice = ": build the program again with --signature-like " + program + " (or --signature-size " + size
            + ") and sign that the same way";
        if (table < start || table + size != end)
            return signed + "the archive comment does not reach the end of the file, so HotSpot runtimes cannot read the archive";
        if (room <= 0)
            return signed + "the archive comment has no room for it, so HotSpot runtimes cannot read the archive" + advice;
        return signed + "the archive comment has room for a " + (room - padding(textEnd)) + "-byte certificate table, "
            + (reach < end ? "too little" : "too much") + " for this one, so HotSpot runtimes cannot read the archive" + advice;
    }
}
