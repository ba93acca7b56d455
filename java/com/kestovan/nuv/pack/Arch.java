package com.kestovan.nuv.pack;

/** The machines nuvpack packs a launcher for, and the launcher nuvpack.jar carries for each. */
enum Arch {
    X86("x86", 0x014C, "PE32", "32-bit", "launcher/nuv.exe"),
    X64("x64", 0x8664, "PE32+", "64-bit", "launcher/nuv64.exe");

    /** As --arch takes it. */
    final String flag;
    /** The COFF file header's Machine field. */
    final int machine;
    final String format;
    /** The Java runtimes the launcher loads: those of its own bitness. */
    final String bits;
    final String resource;

    Arch(String flag, int machine, String format, String bits, String resource) {
        this.flag = flag;
        this.machine = machine;
        this.format = format;
        this.bits = bits;
        this.resource = resource;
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
