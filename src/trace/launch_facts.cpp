#include "trace/launch_facts.h"

#include "config/app_paths.h"
#include "config/launch_config.h"
#include "config/line_reader.h"
#include "runtime/library_machine.h"
#include "text/code_page.h"
#include "trace/trace.h"
#include "win32/machine.h"

#include <cstring>

char tracedSource = ' ';

namespace {

// The file version of the fixed part of the version resource, when the exe carries one.
bool readFileVersion(DWORD (&parts)[4])
{
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16));
    const auto* bytes = resource ? static_cast<const unsigned char*>(LockResource(LoadResource(module, resource))) : nullptr;
    DWORD size = bytes ? SizeofResource(module, resource) : 0;
    const DWORD signature = 0xFEEF04BD;
    for (DWORD offset = 0; offset + 16 <= size; offset += 4) {
        DWORD fields[4];
        std::memcpy(fields, bytes + offset, sizeof fields);
        if (fields[0] != signature) continue;
        parts[0] = fields[2] >> 16;
        parts[1] = fields[2] & 0xFFFF;
        parts[2] = fields[3] >> 16;
        parts[3] = fields[3] & 0xFFFF;
        return true;
    }
    return false;
}

const char* sourceName(char letter)
{
    switch (letter) {
    case 'c': return "the jvmdll setting";
    case 's': return "the JavaSoft registry key of Java 8 and before";
    case 'i': return "the IBM registry key";
    case 'e': return "the runtime homes JRE_HOME and JAVA_HOME";
    case 'j': return "the JavaSoft registry keys of Java 9 and later";
    case 'a': return "the Eclipse Adoptium and AdoptOpenJDK registry keys";
    default: return nullptr;
    }
}

}  // namespace

void traceLauncher(int argumentCount)
{
    DWORD version[4];
    if (readFileVersion(version))
        TRACE("launcher  %s, file version %lu.%lu.%lu.%lu", launcherArchitecture(), version[0], version[1], version[2],
              version[3]);
    else
        TRACE("launcher  %s, no file version", launcherArchitecture());
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        TRACE("launcher  path: unknown (it does not fit %d characters)", MAX_PATH);
    } else {
        TextBuffer given = wideToNarrow(path, static_cast<int>(length));
        TextBuffer handedOn = readModulePath();
        TRACE("launcher  path: %s", given.c_str());
        if (!handedOn.equals(given.c_str()))
            TRACE("launcher  path handed on: %s (short 8.3 names for what the code page cannot hold)", handedOn.c_str());
    }
    TRACE("launcher  start-up folder: %s", readCurrentDirectory().c_str());
    TRACE("launcher  ANSI code page %u, %d command-line arguments", GetACP(), argumentCount);
}

void traceConfigLines(const LaunchConfig& config)
{
    const char* text = config.c_str();
    const char* embedded = text + config.embeddedStart();
    TRACE("config  %d bytes from the external file, %d from the archive comment", config.embeddedStart(),
          config.length() - config.embeddedStart());
    LineReader reader(text);
    LineView line;
    int number = 0;
    bool inEmbedded = embedded == text;
    while (reader.nextLine(line)) {
        // The external part ends with the CR LF put between the two.
        if (!inEmbedded && line.start >= embedded) {
            inEmbedded = true;
            number = 0;
        }
        ++number;
        TRACE("config  %s line %d: %.*s", inEmbedded ? "archive comment" : "external file", number, line.length,
              line.start);
    }
}

void traceConfigValue(const LaunchConfig& config, const TextBuffer& key, const char* lineStart, const char* value)
{
    const char* text = config.c_str();
    const char* embedded = text + config.embeddedStart();
    bool inEmbedded = lineStart >= embedded;
    LineReader reader(inEmbedded ? embedded : text);
    LineView line;
    int number = 0;
    while (reader.nextLine(line) && line.start <= lineStart) ++number;
    TRACE("config  %s = %s  (%s line %d)", key.c_str(), value, inEmbedded ? "archive comment" : "external file",
          number);
}

void traceClassPath(const TextBuffer& classPath)
{
    TRACE("jvm  class path: %s", classPath.c_str());
    const char* entry = classPath.c_str();
    while (*entry) {
        const char* end = std::strchr(entry, ';');
        if (!end) end = entry + std::strlen(entry);
        TextBuffer piece(entry, static_cast<int>(end - entry));
        if (piece.empty())
            TRACE("jvm    class-path entry (empty: the current folder)");
        else
            TRACE("jvm    class-path entry %s%s", piece.c_str(), fileExists(piece.c_str()) ? "" : "  (does not exist)");
        entry = *end ? end + 1 : end;
    }
}

void traceWorkingDirectory() { TRACE("cwd  working directory: %s", readCurrentDirectory().c_str()); }

void traceLibraryToLoad(const TextBuffer& library)
{
    WORD machine = 0;
    if (readLibraryMachine(library.c_str(), machine))
        TRACE("load  %s, built for %s", library.c_str(), machineName(machine));
    else
        TRACE("load  %s, not read as a PE image", library.c_str());
}

void traceLoadFailure()
{
    DWORD error = GetLastError();
    TRACE("load  failed: error %lu: %s", error, errorText(error).c_str());
}

void traceRuntimeSource(char letter)
{
    tracedSource = letter;
    const char* name = sourceName(letter);
    if (name)
        TRACE("runtime %c  looking in %s", letter, name);
    else
        TRACE("runtime %c  names no source, skipped", letter);
}

void traceRuntimeOutcome(const TextBuffer& library, const TextBuffer& passedOver)
{
    tracedSource = ' ';
    if (!library.empty())
        TRACE("runtime    chosen: %s", library.c_str());
    else if (!passedOver.empty())
        TRACE("runtime    none found; passed over %s", passedOver.c_str());
    else
        TRACE("runtime    none found");
}

const char* machineName(unsigned short machine)
{
    switch (machine) {
    case IMAGE_FILE_MACHINE_I386: return "x86 (32-bit)";
    case IMAGE_FILE_MACHINE_AMD64: return "x64 (64-bit)";
    case IMAGE_FILE_MACHINE_IA64: return "Itanium";
    case 0xAA64: return "ARM64";
    case IMAGE_FILE_MACHINE_ARMNT: return "ARM (32-bit)";
    default: return "an unknown machine";
    }
}

TextBuffer errorText(unsigned long code)
{
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' ')) --length;
    return TextBuffer(text, static_cast<int>(length));
}
