package com.kestovan.nuv.pack;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;

/** Reads input files with refusals that name them as they were given ("--icon app.ico"). */
final class Inputs {
    /** The most a file read whole (launcher, icon, splash, configuration) may hold: all of it sits in memory. */
    static final long MAX_READ = 256L * 1024 * 1024;

    // Per thread: builds of several projects may run at once in one VM.
    private static final ThreadLocal<String> lastOpened = new ThreadLocal<>();

    private Inputs() {}

    static byte[] read(Path file, String label) throws PackException {
        long size = size(file, label);
        if (size > MAX_READ)
            throw new PackException(label + " is " + size + " bytes; nuvpack reads such a file whole, up to " + MAX_READ / (1024 * 1024) + " MB");
        return readAt(file, label, 0, (int) size);
    }

    /** `length` bytes from `position`: part of a file of any size. */
    static byte[] readAt(Path file, String label, long position, int length) throws PackException {
        byte[] b = new byte[length];
        try (RandomAccessFile in = new RandomAccessFile(file.toFile(), "r")) {
            in.seek(position);
            in.readFully(b);
            return b;
        } catch (IOException e) {
            throw new PackException("cannot read " + label + ": " + reason(e));
        }
    }

    static long size(Path file, String label) throws PackException {
        requireFile(file, label);
        try {
            return Files.size(file);
        } catch (IOException e) {
            throw new PackException("cannot read " + label + ": " + reason(e));
        }
    }

    static void requireFile(Path file, String label) throws PackException {
        lastOpened.set(label);
        if (!Files.exists(file)) throw new PackException(label + ": no such file");
        if (!Files.isRegularFile(file)) throw new PackException(label + ": not a file");
    }

    /** The input opened last, as given, or null: what a failure nuvpack did not foresee is most likely about. */
    static String lastOpened() { return lastOpened.get(); }

    static void forget() { lastOpened.remove(); }

    static String reason(IOException e) {
        if (e instanceof NoSuchFileException) return "no such file";
        if (e instanceof AccessDeniedException) return "permission denied";
        // Files.createDirectories meets a file where a folder of the path should be.
        if (e instanceof FileAlreadyExistsException) return ((FileAlreadyExistsException) e).getFile() + " is a file, not a folder";
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null)
            return ((FileSystemException) e).getReason();
        return e.getMessage() == null ? e.getClass().getSimpleName() : e.getMessage();
    }
}
