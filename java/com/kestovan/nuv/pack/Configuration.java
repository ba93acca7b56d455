package com.kestovan.nuv.pack;

import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.CodingErrorAction;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.regex.Pattern;

/**
 * The configuration lines that become the archive comment, read by the launcher as bytes of the
 * target machine's ANSI code page. Keys are matched as the launcher matches them: after leading
 * spaces, a case-blind prefix of the line.
 */
final class Configuration {
    static final List<String> KEYS = Arrays.asList(
        "option", "property", "forcecwd", "minjre", "mainclass", "jre_order", "jvmdll", "classpath", "libs");
    static final List<String> REPEATABLE = Arrays.asList("option", "property", "classpath", "libs");
    /** The launcher looks for the end record no further back than this many comment bytes. */
    static final int MAX_COMMENT = 51200;
    private static final byte[] END_SIGNATURE = {0x50, 0x4B, 0x05, 0x06};
    private static final Pattern VERSION = Pattern.compile("\\d+(\\.\\d+)*");
    private static final Pattern JRE_ORDER = Pattern.compile("[csiejaCSIEJA]+");

    /** One line with where it came from, for messages. */
    static final class Line {
        final byte[] bytes;
        final String origin;

        Line(byte[] bytes, String origin) { this.bytes = bytes; this.origin = origin; }
    }

    private final Charset charset;
    private final List<Line> lines = new ArrayList<>();

    Configuration(Charset charset) { this.charset = charset; }

    /** The non-empty lines of a `key value` file, its bytes kept as they are. */
    void addFile(Path file, byte[] bytes) throws PackException {
        String origin = "--config " + file;
        if (bytes.length >= 3 && (bytes[0] & 0xFF) == 0xEF && (bytes[1] & 0xFF) == 0xBB && (bytes[2] & 0xFF) == 0xBF)
            throw new PackException(origin + " starts with a UTF-8 byte-order mark, which would hide its first line"
                + " from the launcher; save it without one, in the code page of the machines it runs on");
        int start = 0;
        for (int i = 0; i <= bytes.length; i++) {
            if (i < bytes.length && bytes[i] != '\r' && bytes[i] != '\n') continue;
            if (i > start) lines.add(new Line(Arrays.copyOfRange(bytes, start, i), origin));
            start = i + 1;
        }
    }

    /** A line `key value` from a command-line flag, in the configured code page. */
    void add(String key, String value, String flag) throws PackException {
        if (value.indexOf('\r') >= 0 || value.indexOf('\n') >= 0)
            throw new PackException(flag + ": a value must be a single line");
        String text = key + " " + value;
        try {
            ByteBuffer encoded = charset.newEncoder().onMalformedInput(CodingErrorAction.REPORT)
                .onUnmappableCharacter(CodingErrorAction.REPORT).encode(CharBuffer.wrap(text));
            byte[] bytes = new byte[encoded.remaining()];
            encoded.get(bytes);
            lines.add(new Line(bytes, flag + " " + value));
        } catch (CharacterCodingException e) {
            throw new PackException(flag + " " + value + ": cannot be written in " + charset.name()
                + "; give --encoding the code page of the machines it runs on");
        }
    }

    void addFirst(String key, String value, String origin) throws PackException {
        add(key, value, origin);
        lines.add(0, lines.remove(lines.size() - 1));
    }

    /** The key a line belongs to, or null. */
    static String keyOf(byte[] line) {
        int at = 0;
        while (at < line.length && line[at] == ' ') at++;
        for (String key : KEYS) {
            if (line.length - at < key.length()) continue;
            boolean match = true;
            for (int i = 0; i < key.length() && match; i++)
                match = lower(line[at + i]) == key.charAt(i);
            if (match) return key;
        }
        return null;
    }

    /** The value the launcher reads from a line of `key`. */
    String valueOf(byte[] line, String key) {
        int at = 0;
        while (at < line.length && line[at] == ' ') at++;
        at += key.length();
        while (at < line.length && line[at] == ' ') at++;
        if (at < line.length && line[at] == '=') {
            at++;
            while (at < line.length && line[at] == ' ') at++;
        }
        return new String(line, at, line.length - at, charset);
    }

    private static char lower(byte b) { return b >= 'A' && b <= 'Z' ? (char) (b + 32) : (char) (b & 0xFF); }

    /** The lines of `key`, in order. */
    List<Line> linesOf(String key) {
        List<Line> found = new ArrayList<>();
        for (Line line : lines) if (key.equals(keyOf(line.bytes))) found.add(line);
        return found;
    }

    /** Refuses what the launcher would misread: a key given twice that it reads once, bad values. */
    void check() throws PackException {
        for (String key : KEYS) {
            List<Line> found = linesOf(key);
            if (!REPEATABLE.contains(key) && found.size() > 1)
                throw new PackException(key + " is set twice (" + found.get(0).origin + "; " + found.get(1).origin
                    + "); the launcher would use only the first");
        }
        for (Line line : linesOf("minjre")) {
            String value = valueOf(line.bytes, "minjre").trim();
            if (!VERSION.matcher(value).matches())
                throw new PackException("minjre \"" + value + "\" (" + line.origin + ") is not a version such as 1.8 or 11");
        }
        for (Line line : linesOf("jre_order")) {
            String value = valueOf(line.bytes, "jre_order");
            if (!JRE_ORDER.matcher(value).matches())
                throw new PackException("jre_order \"" + value + "\" (" + line.origin
                    + ") may hold only the letters c (jvmdll), s (JavaSoft registry), i (IBM registry), e (JRE_HOME, JAVA_HOME),"
                    + " j (JavaSoft keys of Java 9 and later) and a (Eclipse Adoptium)");
        }
    }

    /** The comment: every line followed by CR LF. */
    byte[] comment() throws PackException {
        Bytes.Sink out = new Bytes.Sink();
        for (Line line : lines) out.bytes(line.bytes).u8('\r').u8('\n');
        byte[] comment = out.toArray();
        for (Line line : lines)
            for (byte b : line.bytes)
                if (b == 0) throw new PackException(line.origin + ": the configuration must not contain a zero byte");
        for (int i = 0; i + 4 <= comment.length; i++)
            if (Arrays.equals(Arrays.copyOfRange(comment, i, i + 4), END_SIGNATURE))
                throw new PackException("the configuration must not contain the bytes PK\\x05\\x06"
                    + " (the archive's end-record signature), which would cut it short");
        if (comment.length > MAX_COMMENT)
            throw new PackException("the configuration is " + comment.length + " bytes; at most " + MAX_COMMENT
                + " fit in the archive comment");
        return comment;
    }
}
