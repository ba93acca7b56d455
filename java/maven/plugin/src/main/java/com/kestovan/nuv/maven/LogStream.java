package com.kestovan.nuv.maven;

import java.io.ByteArrayOutputStream;
import java.io.OutputStream;
import java.io.PrintStream;
import java.io.UnsupportedEncodingException;
import java.nio.charset.StandardCharsets;
import java.util.function.Consumer;

/** A PrintStream whose lines go to Maven's log. */
final class LogStream extends OutputStream {
    private final Consumer<String> log;
    private final ByteArrayOutputStream line = new ByteArrayOutputStream();

    private LogStream(Consumer<String> log) { this.log = log; }

    static PrintStream to(Consumer<String> log) {
        try {
            return new PrintStream(new LogStream(log), true, "UTF-8");
        } catch (UnsupportedEncodingException e) {
            throw new AssertionError(e);
        }
    }

    @Override
    public void write(int b) {
        if (b == '\n') flushLine();
        else if (b != '\r') line.write(b);
    }

    @Override
    public void close() {
        if (line.size() > 0) flushLine();
    }

    private void flushLine() {
        log.accept(new String(line.toByteArray(), StandardCharsets.UTF_8));
        line.reset();
    }
}
