package com.kestovan.nuv.pack;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/** The version resource (VS_VERSIONINFO) Explorer shows under a program's details. */
final class VersionInfo {
    static final List<String> KEYS = Arrays.asList("FileVersion", "ProductVersion", "ProductName",
        "CompanyName", "FileDescription", "LegalCopyright", "OriginalFilename");
    private static final Pattern NUMBERS = Pattern.compile("(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?(?:\\.(\\d+))?");
    // US English, Unicode: the one translation the resource offers.
    private static final String TABLE = "040904B0";
    private static final long TRANSLATION = 0x04B00409L;
    private static final int MAX_LENGTH = 0xFFFF;

    private VersionInfo() {}

    /** The key as the resource spells it, or null when it is not one of {@link #KEYS}. */
    static String canonicalKey(String key) {
        for (String known : KEYS) if (known.equalsIgnoreCase(key)) return known;
        return null;
    }

    /** The four 16-bit parts of "1.2.3.4" (missing ones 0); refuses a text that does not start so. */
    static int[] numbers(String key, String text) throws PackException {
        Matcher m = NUMBERS.matcher(text.trim());
        if (!m.lookingAt())
            throw new PackException("--version " + key + "=" + text + ": not a version number such as 1.2.3.4");
        int[] parts = new int[4];
        for (int i = 0; i < 4; i++) {
            String part = m.group(i + 1);
            long value = part == null ? 0 : part.length() > 6 ? Long.MAX_VALUE : Long.parseLong(part);
            if (value > 0xFFFF)
                throw new PackException("--version " + key + "=" + text + ": each part is at most 65535");
            parts[i] = (int) value;
        }
        return parts;
    }

    /** The resource for `strings` (keys as in {@link #KEYS}). */
    static byte[] build(Map<String, String> strings) throws PackException {
        String file = strings.get("FileVersion"), product = strings.get("ProductVersion");
        int[] fileNumbers = file == null ? new int[4] : numbers("FileVersion", file);
        int[] productNumbers = product == null ? fileNumbers : numbers("ProductVersion", product);
        Bytes.Sink fixed = new Bytes.Sink();
        fixed.u32(0xFEEF04BDL).u32(0x00010000)
             .u32(fileNumbers[0] << 16 | fileNumbers[1]).u32(fileNumbers[2] << 16 | fileNumbers[3])
             .u32(productNumbers[0] << 16 | productNumbers[1]).u32(productNumbers[2] << 16 | productNumbers[3])
             .u32(0x3F).u32(0)            // flags mask, flags
             .u32(0x00040004)             // VOS_NT_WINDOWS32
             .u32(1).u32(0)               // VFT_APP
             .u32(0).u32(0);              // no date
        byte[][] texts = new byte[strings.size()][];
        int i = 0;
        for (Map.Entry<String, String> s : strings.entrySet())
            texts[i++] = node(s.getKey(), wideZ(s.getValue()), 1, s.getValue().length() + 1);
        byte[] table = node(TABLE, new byte[0], 1, 0, texts);
        byte[] stringInfo = node("StringFileInfo", new byte[0], 1, 0, table);
        byte[] translation = node("Translation", new Bytes.Sink().u32(TRANSLATION).toArray(), 0, 4);
        byte[] varInfo = node("VarFileInfo", new byte[0], 1, 0, translation);
        byte[] resource = node("VS_VERSION_INFO", fixed.toArray(), 0, 52, stringInfo, varInfo);
        // Every block starts with its 16-bit length, the whole resource's first.
        if (resource.length > MAX_LENGTH)
            throw new PackException("the --version values make a version resource of " + resource.length + " bytes;"
                + " it holds at most " + MAX_LENGTH + " (about 32000 characters of values in all)");
        return resource;
    }

    /** One block: length, value length, type, key, then the value and the children, each 4-byte aligned. */
    private static byte[] node(String key, byte[] value, int type, int valueLength, byte[]... children) {
        Bytes.Sink out = new Bytes.Sink().u16(0).u16(valueLength).u16(type).wideZ(key).padTo(4).bytes(value);
        for (byte[] child : children) out.padTo(4).bytes(child);
        byte[] b = out.toArray();
        Bytes.put16(b, 0, b.length);
        return b;
    }

    private static byte[] wideZ(String s) { return new Bytes.Sink().wideZ(s).toArray(); }

    // ---- reading, for inspect

    /** The texts of every string table, then "(fixed) FileVersion" and "(fixed) ProductVersion". */
    static Map<String, String> read(byte[] resource) {
        Map<String, String> found = new LinkedHashMap<>();
        walk(resource, 0, resource.length, 0, found);
        if (resource.length >= 92) {
            int fixed = Bytes.align(6 + 32, 4);  // after "VS_VERSION_INFO" and its zero
            if (Bytes.u32(resource, fixed) == 0xFEEF04BDL) {
                found.put("(fixed) FileVersion", dotted(Bytes.u32(resource, fixed + 8), Bytes.u32(resource, fixed + 12)));
                found.put("(fixed) ProductVersion", dotted(Bytes.u32(resource, fixed + 16), Bytes.u32(resource, fixed + 20)));
            }
        }
        return found;
    }

    private static String dotted(long high, long low) {
        return (high >>> 16) + "." + (high & 0xFFFF) + "." + (low >>> 16) + "." + (low & 0xFFFF);
    }

    /** Reads the block at `at`; strings at depth 3 (root, StringFileInfo, table, string) go into `found`. */
    private static void walk(byte[] b, int at, int limit, int depth, Map<String, String> found) {
        if (!Bytes.inside(b, at, 6)) return;
        int length = Bytes.u16(b, at), valueLength = Bytes.u16(b, at + 2), type = Bytes.u16(b, at + 4);
        int end = Math.min(at + length, limit);
        if (length < 6 || end > b.length) return;
        int keyEnd = at + 6;
        while (keyEnd + 1 < end && (b[keyEnd] != 0 || b[keyEnd + 1] != 0)) keyEnd += 2;
        String key = new String(b, at + 6, keyEnd - at - 6, StandardCharsets.UTF_16LE);
        int value = Bytes.align(keyEnd + 2, 4);
        int valueBytes = type == 1 ? valueLength * 2 : valueLength;
        if (depth == 3) {
            int textEnd = Math.min(value + valueBytes, end);
            String text = textEnd > value ? new String(b, value, textEnd - value, StandardCharsets.UTF_16LE) : "";
            int zero = text.indexOf('\0');
            found.put(key, zero >= 0 ? text.substring(0, zero) : text);
            return;
        }
        if (depth == 1 && !key.equals("StringFileInfo")) return;
        for (int child = Bytes.align(value + valueBytes, 4); child + 6 <= end; ) {
            int childLength = Bytes.u16(b, child);
            if (childLength < 6) return;
            walk(b, child, end, depth + 1, found);
            child = Bytes.align(child + childLength, 4);
        }
    }
}
