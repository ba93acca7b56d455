#include "config/app_paths.h"
#include "config/environment.h"
#include "config/expand.h"
#include "config/launch_config.h"
#include "runtime/folder_entry.h"
#include "runtime/registry_runtime.h"
#include "text/ascii.h"
#include "win32/handles.h"

namespace {

const char javaSoftKey[] = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
const char ibmKey[] = "SOFTWARE\\IBM\\Java2 Runtime Environment";

bool isSourceLetter(char c) { return c == 'c' || c == 's' || c == 'i' || c == 'e'; }

// The configured order in lower case, or "csie" when it names no source.
TextBuffer searchOrder(TextBuffer order)
{
    bool namesSource = false;
    for (int i = 0; i < order.length(); ++i) {
        char c = order.data()[i] = asciiLower(order[i]);
        namesSource = namesSource || isSourceLetter(c);
    }
    return namesSource ? order : TextBuffer("csie");
}

TextBuffer configuredLibrary(const LaunchConfig& config)
{
    TextBuffer configured = expandEnvironment(config.getValue("jvmdll"));
    if (configured.empty()) return configured;
    TextBuffer resolved = resolveAppPath(configured);
    return fileExists(resolved.c_str()) ? resolved : TextBuffer();
}

// The library in `folder` (ending in a separator) or in one of its sub-folders.
TextBuffer probeFolder(const TextBuffer& folder)
{
    TextBuffer library = folder + "jvm.dll";
    if (fileExists(library.c_str())) return library;
    WIN32_FIND_DATAA entry;
    FindHandle search((folder + "*.*").c_str(), entry);
    if (!search.valid()) return TextBuffer();
    do {
        if (!isSubFolder(entry)) continue;
        library = folder + entry.cFileName + "\\jvm.dll";
        if (fileExists(library.c_str())) return library;
    } while (search.next(entry));
    return TextBuffer();
}

}  // namespace

TextBuffer LaunchConfig::findRuntimeLibrary() const
{
    TextBuffer order = searchOrder(getValue("jre_order"));
    for (int i = 0; i < order.length(); ++i) {
        TextBuffer library;
        switch (order[i]) {
        case 'c': library = configuredLibrary(*this); break;
        case 's': library = queryRegistryRuntime(javaSoftKey); break;
        case 'i': library = queryRegistryRuntime(ibmKey); break;
        case 'e': library = searchRuntimeHomes(); break;
        default: break;
        }
        if (!library.empty()) return library;
    }
    return TextBuffer();
}

TextBuffer LaunchConfig::searchRuntimeHomes() const
{
    static const char* const variables[] = {"JRE_HOME", "JAVA_HOME"};
    static const char* const subFolders[] = {"", "bin\\", "jre\\bin\\", "..\\jre\\bin\\"};
    TextBuffer home;
    for (const char* variable : variables) {
        if (!readEnvironment(variable, home) || home.empty()) continue;
        endWithSeparator(home);
        for (const char* subFolder : subFolders) {
            TextBuffer library = probeFolder(home + subFolder);
            if (!library.empty()) return library;
        }
    }
    return TextBuffer();
}
