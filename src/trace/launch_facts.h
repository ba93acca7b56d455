#pragma once
#include "text/text_buffer.h"

class LaunchConfig;

// The larger facts of the launch trace, each written only while traceOn is set.

// The launcher itself: architecture, file version, its path as Windows gives it and as the
// launch hands it on, the start-up folder, the ANSI code page, the argument count.
void traceLauncher(int argumentCount);
// Every line of the configuration text, with its source and line number.
void traceConfigLines(const LaunchConfig& config);
// A line that a lookup of `key` matched, at `lineStart` within the configuration text.
void traceConfigValue(const LaunchConfig& config, const TextBuffer& key, const char* lineStart, const char* value);
// The class path and each entry of it, entries that do not exist marked.
void traceClassPath(const TextBuffer& classPath);
// The current directory, as the VM will see it.
void traceWorkingDirectory();

// The full path of the runtime library about to be loaded, and its machine.
void traceLibraryToLoad(const TextBuffer& library);
// A failed load, with the error the loader gave; called before anything else can change it.
void traceLoadFailure();

// The letter of the runtime source being searched, which its lines carry; ' ' outside one.
extern char tracedSource;
void traceRuntimeSource(char letter);
// The library the search chose, or that it found none and what it passed over.
void traceRuntimeOutcome(const TextBuffer& library, const TextBuffer& passedOver);
// The machine a PE image's header names, in words.
const char* machineName(unsigned short machine);
// The text Windows gives for an error code, without its line end; empty when it has none.
TextBuffer errorText(unsigned long code);
