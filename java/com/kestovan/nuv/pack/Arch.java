package com.kestovan.nuv.pack;

/** The machines nuvpack packs a launcher for, and the launcher nuvpack.jar carries for each. */
enum Arch {
    X86("x86", 0x014C, "PE32", "32-bit", ""),
    X64("x64", 0x8664, "PE32+", "64-bit", "64");

    /** As --arch takes it. */
    final String flag;
    /** The COFF file header's Machine field. */
    final int machine;
    final String format;
    /** The Java runtimes the launcher loads: those of its own bitness. */
    final String bits;
    /** What the launchers' names end in: nuv64.exe, nuvc64.exe. */
    private final String nameSuffix;

    Arch(String flag, int machine, String format, String bits, String nameSuffix) {
        this.flag = flag;
        this.machine = machine;
        this.format = format;
        this.bits = bits;
        this.nameSuffix = nameSuffix;
    }

    /** The launcher nuvpack.jar carries for this machine, the windowed or the console one. */
    String resource(boolean console) {
        return "launcher/nuv" + (console ? "c" : "") + nameSuffix + ".exe";
    }

    static Arch ofFlag(String value) throws PackException {
        for (Arch arch : values()) if (arch.flag.equals(value)) return arch;
        throw new PackException("--arch " + value + ": nuvpack packs a launcher for x86 (32-bit Java) or x64 (64-bit Java)");
    }

    /** The machine of an image, or null for one nuvpack has no launcher for. */
    static Arch ofMachine(int machine) {
        for (Arch arch : values()) if (arch.machine == machine) return arch;
        return null;
    }
}
