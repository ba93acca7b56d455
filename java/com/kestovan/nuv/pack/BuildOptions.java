package com.kestovan.nuv.pack;

import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.charset.IllegalCharsetNameException;
import java.nio.charset.UnsupportedCharsetException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/** The flags of `build`, as given. */
final class BuildOptions {
    /** A configuration flag and its key, in the order given. */
    static final class Setting {
        final String key, value, flag;

        Setting(String key, String value, String flag) { this.key = key; this.value = value; this.flag = flag; }
    }

    final List<Path> jars = new ArrayList<>();
    String mainClass;
    Path config;
    final List<Setting> settings = new ArrayList<>();
    Charset encoding = Charset.forName("windows-1252");
    Path icon;
    final Map<Integer, Path> trayIcons = new LinkedHashMap<>();
    Path splash;
    final Map<String, String> version = new LinkedHashMap<>();
    boolean noCheck;
    /** The console launcher instead of the windowed one. */
    boolean console;
    /** The launcher's machine as --arch gives it, or null for the one --launcher names (x86 without it). */
    Arch arch;
    Path launcher;
    Path output;
    /** Bytes of the certificate table a signer will append, or 0 to make no room for one. */
    long signatureSize;
    private String signatureFlag;

    private static final String[][] CONFIG_FLAGS = {
        {"--option", "option"}, {"--property", "property"}, {"--minjre", "minjre"},
        {"--jre-order", "jre_order"}, {"--jvmdll", "jvmdll"}, {"--classpath", "classpath"},
        {"--libs", "libs"}, {"--forcecwd", "forcecwd"},
    };

    static BuildOptions parse(String[] args) throws PackException {
        BuildOptions o = new BuildOptions();
        for (int i = 0; i < args.length; i++) {
            String flag = args[i], value = null;
            int equals = flag.indexOf('=');
            if (flag.startsWith("--") && equals > 0) {
                value = flag.substring(equals + 1);
                flag = flag.substring(0, equals);
            }
            if (flag.equals("--no-check") || flag.equals("--console")) {
                if (value != null) throw new PackException(flag + " takes no value");
                if (flag.equals("--console")) o.console = true;
                else o.noCheck = true;
                continue;
            }
            if (value == null) {
                if (i + 1 >= args.length) throw new PackException(flag + " needs a value" + (isKnown(flag) ? "" : hint()));
                value = args[++i];
            }
            o.take(flag, value);
        }
        if (o.jars.isEmpty()) throw new PackException("no --jar given: which application should be packed?");
        if (o.output == null) throw new PackException("no -o given: where should the program be written?");
        Path target = o.output.toAbsolutePath().normalize();
        if (target.getParent() == null || Files.isDirectory(target))
            throw new PackException("-o " + o.output + " is a folder; give the program's file name, e.g. -o "
                + o.output.resolve("MyApp.exe"));
        return o;
    }

    private static boolean isKnown(String flag) {
        for (String[] f : CONFIG_FLAGS) if (f[0].equals(flag)) return true;
        switch (flag) {
            case "--jar": case "--main-class": case "--config": case "--encoding": case "--icon": case "--tray-icon":
            case "--splash": case "--version": case "--arch": case "--launcher": case "-o": case "--output":
            case "--signature-size": case "--signature-like": return true;
            default: return false;
        }
    }

    private static String hint() { return "; see java -jar nuvpack.jar help"; }

    private void take(String flag, String value) throws PackException {
        for (String[] f : CONFIG_FLAGS)
            if (f[0].equals(flag)) {
                if (flag.equals("--property") && value.indexOf('=') <= 0)
                    throw new PackException("--property " + value + ": give it as name=value");
                settings.add(new Setting(f[1], value, flag));
                return;
            }
        switch (flag) {
            case "--jar": jars.add(Paths.get(value)); return;
            case "--main-class": once(flag, mainClass); mainClass = value.trim(); return;
            case "--config": once(flag, config); config = Paths.get(value); return;
            case "--encoding": encoding = charset(value); return;
            case "--icon": once(flag, icon); icon = Paths.get(value); return;
            case "--splash": once(flag, splash); splash = Paths.get(value); return;
            case "--arch": once(flag, arch); arch = Arch.ofFlag(value); return;
            case "--launcher": once(flag, launcher); launcher = Paths.get(value); return;
            case "-o": case "--output": once("-o", output); output = Paths.get(value); return;
            case "--tray-icon": trayIcon(value); return;
            case "--version": version(value); return;
            case "--signature-size": signature(flag, value, signatureSize(value)); return;
            case "--signature-like": signature(flag, value, SignatureRoom.tableSizeOf(Paths.get(value))); return;
            default: throw new PackException("unknown flag " + flag + hint());
        }
    }

    private static void once(String flag, Object previous) throws PackException {
        if (previous != null) throw new PackException(flag + " is given twice");
    }

    static Charset charset(String name) throws PackException {
        Charset charset;
        try {
            charset = Charset.forName(name);
        } catch (IllegalCharsetNameException | UnsupportedCharsetException e) {
            throw new PackException("--encoding " + name + ": this Java knows no such code page");
        }
        if (!keepsAscii(charset))
            throw new PackException("--encoding " + name + ": the launcher reads keys and line ends as ASCII, which this"
                + " code page writes otherwise");
        return charset;
    }

    /** Whether `charset` writes each printable ASCII character, tab, CR and LF as that one byte, and reads it back so. */
    private static boolean keepsAscii(Charset charset) {
        if (!charset.canEncode()) return false;
        StringBuilder text = new StringBuilder("\t\r\n");
        for (char c = ' '; c < 0x7F; c++) text.append(c);
        byte[] ascii = text.toString().getBytes(StandardCharsets.US_ASCII);
        return Arrays.equals(text.toString().getBytes(charset), ascii) && new String(ascii, charset).contentEquals(text);
    }

    private void trayIcon(String value) throws PackException {
        int equals = value.indexOf('=');
        int id = equals > 0 ? parseId(value.substring(0, equals)) : -1;
        if (id < 1 || id > 0xFFFF || equals == value.length() - 1)
            throw new PackException("--tray-icon " + value + ": give it as ID=file.ico with an ID from 2 to 65535");
        if (id == 1)
            throw new PackException("--tray-icon " + value + ": icon 1 is the program's own icon; give that with --icon");
        if (trayIcons.containsKey(id)) throw new PackException("--tray-icon " + id + " is given twice");
        trayIcons.put(id, Paths.get(value.substring(equals + 1)));
    }

    private void signature(String flag, String value, long size) throws PackException {
        if (signatureFlag != null)
            throw new PackException(flag + " " + value + ": the signature's size is already given (" + signatureFlag + ")");
        signatureFlag = flag + " " + value;
        signatureSize = size;
    }

    private static long signatureSize(String value) throws PackException {
        long size = value.matches("\\d{1,9}") ? Long.parseLong(value) : -1;
        if (size < SignatureRoom.MIN_TABLE)
            throw new PackException("--signature-size " + value + ": give the size in bytes of the certificate table"
                + " the signer appends (inspect shows it for a signed program), at least " + SignatureRoom.MIN_TABLE);
        return size;
    }

    private static int parseId(String text) {
        if (!text.matches("\\d{1,5}")) return -1;
        return Integer.parseInt(text);
    }

    private void version(String value) throws PackException {
        int equals = value.indexOf('=');
        String key = equals > 0 ? VersionInfo.canonicalKey(value.substring(0, equals).trim()) : null;
        if (key == null)
            throw new PackException("--version " + value + ": give it as KEY=VALUE with KEY one of " + String.join(", ", VersionInfo.KEYS));
        if (version.containsKey(key)) throw new PackException("--version " + key + " is given twice");
        version.put(key, value.substring(equals + 1));
    }
}
