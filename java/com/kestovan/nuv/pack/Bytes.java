package com.kestovan.nuv.pack;

import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;

/** Little-endian reads over a byte array and a growable little-endian writer. */
final class Bytes {
    private Bytes() {}

    static int u8(byte[] b, int at) { return b[at] & 0xFF; }
    static int u16(byte[] b, int at) { return (b[at] & 0xFF) | (b[at + 1] & 0xFF) << 8; }
    static long u32(byte[] b, int at) { return (u16(b, at) | (long) u16(b, at + 2) << 16) & 0xFFFFFFFFL; }
    static int i32(byte[] b, int at) { return (int) u32(b, at); }

    static void put16(byte[] b, int at, int v) { b[at] = (byte) v; b[at + 1] = (byte) (v >>> 8); }
    static void put32(byte[] b, int at, long v) { put16(b, at, (int) v & 0xFFFF); put16(b, at + 2, (int) (v >>> 16) & 0xFFFF); }

    static int align(int value, int alignment) { return (value + alignment - 1) / alignment * alignment; }

    /** True when `length` bytes from `at` lie inside the array. */
    static boolean inside(byte[] b, long at, long length) { return at >= 0 && length >= 0 && at + length <= b.length; }

    /** A growable buffer written in little-endian order. */
    static final class Sink {
        private final ByteArrayOutputStream out = new ByteArrayOutputStream();

        Sink u8(int v) { out.write(v); return this; }
        Sink u16(int v) { out.write(v); out.write(v >>> 8); return this; }
        Sink u32(long v) { u16((int) v & 0xFFFF); return u16((int) (v >>> 16) & 0xFFFF); }
        Sink bytes(byte[] b) { out.write(b, 0, b.length); return this; }
        Sink bytes(byte[] b, int from, int length) { out.write(b, from, length); return this; }
        /** UTF-16LE text followed by a zero unit. */
        Sink wideZ(String s) { bytes(s.getBytes(StandardCharsets.UTF_16LE)); return u16(0); }
        Sink padTo(int alignment) { while (out.size() % alignment != 0) out.write(0); return this; }
        int size() { return out.size(); }
        byte[] toArray() { return out.toByteArray(); }
    }
}
