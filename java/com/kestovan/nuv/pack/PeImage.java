package com.kestovan.nuv.pack;

import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.Arrays;

/**
 * A Windows executable image (PE32 or PE32+) whose resource section can be replaced.
 *
 * The new resource section takes the place of the old one at the same address, so nothing that
 * points before it moves. Sections after it may only be discardable ones that the program's
 * code never addresses (the base relocations, which point into other sections only); they are
 * moved behind the new resources and the relocation directory follows them. Headers, section
 * sizes, SizeOfImage, SizeOfInitializedData and the resource directory entry are updated; the
 * checksum is written by whoever knows the whole file (see {@link #checksum}).
 */
final class PeImage {
    private static final int RESOURCE_DIRECTORY = 2;
    private static final int CERTIFICATE_DIRECTORY = 4;
    private static final int RELOCATION_DIRECTORY = 5;
    private static final long DISCARDABLE = 0x02000000L;
    private static final int MAX_FILE_ALIGNMENT = 0x10000;
    static final String SIGNED = "the launcher is signed; pack an unsigned launcher and sign the finished program";

    private final byte[] image;
    private final int fileHeader;
    private final int optionalHeader;
    private final int directories;
    private final int directoryCount;
    private final int sectionTable;
    private final int sectionCount;
    private final boolean pe32Plus;
    /** End of the headers and of the last section's raw data: the image proper, without anything appended. */
    private final long extent;
    /** Enough of a file for the headers of any image a linker writes. */
    private static final int HEADERS = 64 * 1024;

    private PeImage(byte[] image) throws PackException {
        this.image = image;
        if (image.length < 0x40 || Bytes.u16(image, 0) != 0x5A4D) throw notAnImage();
        int pe = Bytes.i32(image, 0x3C);
        if (!Bytes.inside(image, pe, 24) || Bytes.i32(image, pe) != 0x4550) throw notAnImage();
        fileHeader = pe + 4;
        optionalHeader = fileHeader + 20;
        int optionalSize = Bytes.u16(image, fileHeader + 16);
        int magic = Bytes.inside(image, optionalHeader, 2) ? Bytes.u16(image, optionalHeader) : 0;
        if (magic != 0x10B && magic != 0x20B) throw notAnImage();
        pe32Plus = magic == 0x20B;
        int countField = optionalHeader + (magic == 0x10B ? 92 : 108);
        if (!Bytes.inside(image, countField, 4)) throw notAnImage();
        directories = countField + 4;
        directoryCount = Bytes.i32(image, countField);
        sectionTable = optionalHeader + optionalSize;
        sectionCount = Bytes.u16(image, fileHeader + 2);
        if (directoryCount <= RELOCATION_DIRECTORY || directories + directoryCount * 8L > sectionTable
                || !Bytes.inside(image, sectionTable, sectionCount * 40L)) throw notAnImage();
        if (!isPowerOfTwo(fileAlignment()) || fileAlignment() > MAX_FILE_ALIGNMENT || !isPowerOfTwo(sectionAlignment()))
            throw notAnImage();
        long end = sizeOfHeaders();
        for (int i = 0; i < sectionCount; i++)
            if (rawSize(i) > 0) end = Math.max(end, rawPointer(i) + rawSize(i));
        extent = end;
    }

    /** An image read whole: its headers and the raw data of every section lie in `bytes`. */
    static PeImage read(byte[] bytes) throws PackException {
        PeImage image = new PeImage(bytes);
        if (image.extent > bytes.length) throw notAnImage();
        return image;
    }

    /**
     * The image at the start of `file`, which may be a program of any size: only its headers and
     * sections are read, not what is appended to them.
     */
    static PeImage read(Path file, String label) throws PackException {
        long size = Inputs.size(file, label);
        byte[] head = Inputs.readAt(file, label, 0, (int) Math.min(size, HEADERS));
        long extent = new PeImage(head).extent;
        if (extent > size) throw notAnImage();
        if (extent > Inputs.MAX_READ)
            throw new PackException(label + ": its image is " + extent + " bytes, more than the "
                + Inputs.MAX_READ / (1024 * 1024) + " MB nuvpack reads of a program's image");
        return read(extent <= head.length ? head : Inputs.readAt(file, label, 0, (int) extent));
    }

    private static boolean isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

    private static PackException notAnImage() { return new PackException("the launcher is not a Windows executable image"); }

    // ---- headers

    private int sectionAlignment() { return Bytes.i32(image, optionalHeader + 32); }
    private int fileAlignment() { return Bytes.i32(image, optionalHeader + 36); }
    private long sizeOfHeaders() { return Bytes.u32(image, optionalHeader + 60); }
    private int section(int i) { return sectionTable + i * 40; }
    String sectionName(int i) {
        int at = section(i), length = 0;
        while (length < 8 && image[at + length] != 0) length++;
        return new String(image, at, length, StandardCharsets.ISO_8859_1);
    }
    private long virtualSize(int i) { return Bytes.u32(image, section(i) + 8); }
    private long virtualAddress(int i) { return Bytes.u32(image, section(i) + 12); }
    private long rawSize(int i) { return Bytes.u32(image, section(i) + 16); }
    private long rawPointer(int i) { return Bytes.u32(image, section(i) + 20); }
    private long characteristics(int i) { return Bytes.u32(image, section(i) + 36); }
    private long directoryRva(int d) { return d < directoryCount ? Bytes.u32(image, directories + d * 8) : 0; }
    private long directorySize(int d) { return d < directoryCount ? Bytes.u32(image, directories + d * 8 + 4) : 0; }

    /** The section whose addresses hold `rva`, or -1. */
    private int sectionAt(long rva) {
        for (int i = 0; i < sectionCount; i++) {
            long size = Math.max(virtualSize(i), rawSize(i));
            if (rva >= virtualAddress(i) && rva < virtualAddress(i) + size) return i;
        }
        return -1;
    }

    static final int WINDOWS_SUBSYSTEM = 2;
    static final int CONSOLE_SUBSYSTEM = 3;

    /** The Subsystem field: WINDOWS_SUBSYSTEM for nuv.exe, CONSOLE_SUBSYSTEM for nuvc.exe. */
    int subsystem() { return Bytes.u16(image, optionalHeader + 68); }

    /** The COFF file header's Machine field. */
    int machine() { return Bytes.u16(image, fileHeader); }

    /** "PE32" or "PE32+", as the optional header's magic says. */
    String format() { return pe32Plus ? "PE32+" : "PE32"; }

    /** The kind of launcher this image can be, or null when its machine and format fit none. */
    Arch arch() {
        Arch arch = Arch.ofMachine(machine());
        return arch != null && arch.format.equals(format()) ? arch : null;
    }

    boolean isSigned() { return directorySize(CERTIFICATE_DIRECTORY) != 0; }

    long certificateSize() { return directorySize(CERTIFICATE_DIRECTORY); }

    /** Where the certificate table starts: this directory entry holds a file offset, not an address. */
    long certificateOffset() { return directoryRva(CERTIFICATE_DIRECTORY); }

    /** The bytes of the image itself, without anything appended to the file. */
    int imageLength() { return (int) extent; }

    // ---- resources

    private int resourceSection() throws PackException {
        int index = sectionAt(directoryRva(RESOURCE_DIRECTORY));
        if (directorySize(RESOURCE_DIRECTORY) == 0 || index < 0 || virtualAddress(index) != directoryRva(RESOURCE_DIRECTORY))
            throw new PackException("the launcher has no resource section of its own");
        return index;
    }

    ResourceTree resources() throws PackException {
        int index = resourceSection();
        if (rawSize(index) == 0) throw new PackException("the launcher's resource section has no data in the file");
        int start = (int) rawPointer(index);
        byte[] section = Arrays.copyOfRange(image, start, start + (int) Math.min(rawSize(index), virtualSize(index)));
        return ResourceTree.read(section, virtualAddress(index));
    }

    /** The image with `tree` as its resource section; nothing appended. */
    byte[] withResources(ResourceTree tree) throws PackException {
        if (isSigned()) throw new PackException(SIGNED);
        int resources = resourceSection();
        for (int d = 0; d < directoryCount; d++)
            if (d != RESOURCE_DIRECTORY && directorySize(d) != 0 && sectionAt(directoryRva(d)) == resources)
                throw new PackException("the launcher keeps other data in its resource section");
        for (int i = resources + 1; i < sectionCount; i++) {
            if ((characteristics(i) & DISCARDABLE) == 0)
                throw new PackException("the launcher has a section after its resources that cannot move: " + sectionName(i));
            for (int d = 0; d < directoryCount; d++)
                if (d != RELOCATION_DIRECTORY && directorySize(d) != 0 && sectionAt(directoryRva(d)) == i)
                    throw new PackException("the launcher has a section after its resources that cannot move: " + sectionName(i));
        }
        for (int i = 1; i < sectionCount; i++)
            if (virtualAddress(i) <= virtualAddress(i - 1) || (rawSize(i) > 0 && rawPointer(i) < rawPointer(i - 1)))
                throw new PackException("the launcher's sections are not in address order");

        byte[] content = tree.write(virtualAddress(resources));
        int fileAlign = fileAlignment(), sectionAlign = sectionAlignment();
        Bytes.Sink out = new Bytes.Sink();
        out.bytes(image, 0, (int) rawPointer(resources));
        long nextRva = virtualAddress(resources);
        long oldRelocationRva = directoryRva(RELOCATION_DIRECTORY);
        long newRelocationRva = oldRelocationRva;
        long initializedDelta = 0;
        long[] newRva = new long[sectionCount], newPointer = new long[sectionCount], newRaw = new long[sectionCount];
        long[] newVirtual = new long[sectionCount];
        for (int i = resources; i < sectionCount; i++) {
            newRva[i] = nextRva;
            byte[] raw;
            if (i == resources) {
                raw = content;
                newVirtual[i] = content.length;
                initializedDelta += Bytes.align(content.length, fileAlign) - rawSize(i);
            } else {
                raw = Arrays.copyOfRange(image, (int) rawPointer(i), (int) (rawPointer(i) + rawSize(i)));
                newVirtual[i] = virtualSize(i);
                if (oldRelocationRva >= virtualAddress(i) && oldRelocationRva < virtualAddress(i) + Math.max(virtualSize(i), rawSize(i)))
                    newRelocationRva = oldRelocationRva - virtualAddress(i) + nextRva;
            }
            newPointer[i] = raw.length == 0 && i != resources ? 0 : out.size();
            newRaw[i] = Bytes.align(raw.length, fileAlign);
            out.bytes(raw).padTo(fileAlign);
            long span = newVirtual[i] != 0 ? newVirtual[i] : newRaw[i];
            nextRva = Bytes.align((int) (nextRva + span), sectionAlign);
        }
        // The symbol table sat behind the sections, where the archive goes now; it moves with
        // them, as long section names ("/4") are offsets into the string table at its end.
        byte[] symbols = symbolTable();
        long symbolPointer = symbols == null ? 0 : out.size();
        if (symbols != null) out.bytes(symbols);
        // What inspect and --signature-like read of a program.
        if (out.size() > Inputs.MAX_READ)
            throw new PackException("the launcher with its new resources would be " + out.size() + " bytes, more than the "
                + Inputs.MAX_READ / (1024 * 1024) + " MB nuvpack reads of a program's image");
        byte[] result = out.toArray();
        for (int i = resources; i < sectionCount; i++) {
            Bytes.put32(result, section(i) + 8, newVirtual[i]);
            Bytes.put32(result, section(i) + 12, newRva[i]);
            Bytes.put32(result, section(i) + 16, newRaw[i]);
            Bytes.put32(result, section(i) + 20, newPointer[i]);
        }
        Bytes.put32(result, directories + RESOURCE_DIRECTORY * 8 + 4, content.length);
        if (directorySize(RELOCATION_DIRECTORY) != 0) Bytes.put32(result, directories + RELOCATION_DIRECTORY * 8, newRelocationRva);
        Bytes.put32(result, optionalHeader + 56, nextRva);  // SizeOfImage
        Bytes.put32(result, optionalHeader + 8, Bytes.u32(image, optionalHeader + 8) + initializedDelta);
        Bytes.put32(result, fileHeader + 8, symbolPointer);
        if (symbols == null) Bytes.put32(result, fileHeader + 12, 0);
        Bytes.put32(result, checksumField(), 0);
        return result;
    }

    /** The COFF symbol table with the string table that follows it, or null when there is none behind the sections. */
    private byte[] symbolTable() {
        long pointer = Bytes.u32(image, fileHeader + 8), strings = pointer + Bytes.u32(image, fileHeader + 12) * 18;
        if (pointer < extent || !Bytes.inside(image, strings, 4)) return null;
        long end = strings + Math.max(4, Bytes.u32(image, (int) strings));
        return Bytes.inside(image, pointer, end - pointer) ? Arrays.copyOfRange(image, (int) pointer, (int) end) : null;
    }

    /** Where the image's checksum sits in the file. */
    int checksumField() { return optionalHeader + 64; }

    /**
     * The image checksum of a whole file whose checksum field is zero: the 16-bit one's
     * complement sum of its little-endian words, folded, plus the file length.
     */
    static final class Checksum {
        private long sum;
        private long length;
        private int pendingByte = -1;

        void update(byte[] b, int from, int count) {
            for (int i = from; i < from + count; i++) {
                if (pendingByte < 0) { pendingByte = b[i] & 0xFF; continue; }
                sum += pendingByte | (b[i] & 0xFF) << 8;
                sum = (sum & 0xFFFF) + (sum >>> 16);
                pendingByte = -1;
            }
            length += count;
        }

        long value() {
            long total = sum;
            if (pendingByte >= 0) { total += pendingByte; total = (total & 0xFFFF) + (total >>> 16); }
            total = (total & 0xFFFF) + (total >>> 16);
            return (total + length) & 0xFFFFFFFFL;
        }
    }
}
