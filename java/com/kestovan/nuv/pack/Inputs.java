package com.kestovan.nuv.pack;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;

/** Reads input files with refusals that name them as they were given ("--icon app.ico"). */
final class Inputs {
    private Inputs() {}

    static byte[] read(Path file, String label) throws PackException {
        requireFile(file, label);
        try {
            return Files.readAllBytes(file);
        } catch (IOException e) {
            throw new PackException("cannot read " + label + ": " + reason(e));
        }
    }

    static void requireFile(Path file, String label) throws PackException {
        if (!Files.exists(file)) throw new PackException(label + ": no such file");
        if (!Files.isRegularFile(file)) throw new PackException(label + ": not a file");
    }

    static String reason(IOException e) {
        if (e instanceof NoSuchFileException) return "no such file";
        return e.getMessage() == null ? e.getClass().getSimpleName() : e.getMessage();
    }
}
