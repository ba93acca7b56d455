#pragma once

// The launch trace: when the environment variable NUV_TRACE names a file, every
// decision of the launch is appended to it, one line each, stamped with its time
// and thread. Without it a trace point costs one test of traceOn and nothing more:
// TRACE does not evaluate its arguments then.

// Set once, by openTrace, before any other thread of the launcher starts.
extern bool traceOn;

#define TRACE(...) \
    do { \
        if (traceOn) traceLine(__VA_ARGS__); \
    } while (0)

// Opens the file NUV_TRACE names (relative to the current folder), for appending;
// a file that does not open leaves the trace off. Closed by the C runtime's exit.
void openTrace();
// One line: printf-style text after the time and the thread's name. Control
// characters are written as \xNN, so a fact never spans lines.
void traceLine(const char* format, ...) __attribute__((format(ms_printf, 1, 2)));
// Names the calling thread in later lines ("splash", "tray"); the thread that
// opened the trace is "main", any other is "t" and its id.
void traceNameThread(const char* name);
