package com.kestovan.nuv.pack;

/** A refusal: the message says what is wrong with the input, for the person who gave it. */
public final class PackException extends Exception {
    private static final long serialVersionUID = 1L;

    PackException(String message) { super(message); }
}
