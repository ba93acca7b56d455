package com.kestovan.nuv.pack;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;

/** Reads input files with refusals that name the flag they came from. */
final class Inputs {
    private Inputs() {}

    static byte[] read(Path file, String flag) throws PackException {
        requireFile(file, flag);
        try {
            return Files.readAllBytes(file);
        } catch (IOException e) {
            throw new PackException("cannot read " + flag + " " + file + ": " + reason(e));
        }
    }

    static void requireFile(Path file, String flag) throws PackException {
        if (!Files.exists(file)) throw new PackException(flag + " " + file + ": no such file");
        if (!Files.isRegularFile(file)) throw new PackException(flag + " " + file + ": not a file");
    }

    static String reason(IOException e) {
        if (e instanceof NoSuchFileException) return "no such file";
        return e.getMessage() == null ? e.getClass().getSimpleName() : e.getMessage();
    }
}
