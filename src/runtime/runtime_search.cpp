#include "config/app_paths.h"
#include "config/environment.h"
#include "config/expand.h"
#include "config/launch_config.h"
#include "runtime/adoptium_runtime.h"
#include "runtime/folder_entry.h"
#include "runtime/library_machine.h"
#include "runtime/registry_runtime.h"
#include "text/ascii.h"
#include "win32/handles.h"

namespace {

const char javaSoftKey[] = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
const char ibmKey[] = "SOFTWARE\\IBM\\Java2 Runtime Environment";
// Where installers of Java 9 and later, and a Java 8 JDK, record themselves: the same shape.
const char* const newerJavaSoftKeys[] = {
    "SOFTWARE\\JavaSoft\\JRE",
    "SOFTWARE\\JavaSoft\\JDK",
    "SOFTWARE\\JavaSoft\\Java Development Kit",
};
// The sources of older launchers first, so a runtime found before is still the one found.
const char defaultOrder[] = "csieja";

bool isSourceLetter(char c)
{
    return c == 'c' || c == 's' || c == 'i' || c == 'e' || c == 'j' || c == 'a';
}

// The configured order in lower case, or the default when it names no source.
TextBuffer searchOrder(TextBuffer order)
{
    bool namesSource = false;
    for (int i = 0; i < order.length(); ++i) {
        char c = order.data()[i] = asciiLower(order[i]);
        namesSource = namesSource || isSourceLetter(c);
    }
    return namesSource ? order : TextBuffer(defaultOrder);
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

// The walk so far: the first library fit to load ends it; one built for another
// machine is passed over, and the first of those is kept for the report.
struct RuntimeChoice {
    TextBuffer library;
    TextBuffer passedOver;

    // True when `candidate` ends the walk.
    bool offer(const TextBuffer& candidate)
    {
        if (candidate.empty()) return false;
        if (isForeignMachineLibrary(candidate.c_str())) {
            if (passedOver.empty()) passedOver = candidate;
            return false;
        }
        library = candidate;
        return true;
    }
};

// Runs the source of one order letter; true when it ended the walk.
bool runSource(const LaunchConfig& config, char letter, RuntimeChoice& choice)
{
    switch (letter) {
    case 'c': return choice.offer(configuredLibrary(config));
    case 's': return choice.offer(queryRegistryRuntime(javaSoftKey));
    case 'i': return choice.offer(queryRegistryRuntime(ibmKey));
    case 'e': return choice.offer(config.searchRuntimeHomes());
    case 'j':
        for (const char* key : newerJavaSoftKeys)
            if (choice.offer(queryRegistryRuntime(key))) return true;
        return false;
    case 'a': return choice.offer(queryAdoptiumRuntime());
    default: return false;
    }
}

}  // namespace

TextBuffer LaunchConfig::findRuntimeLibrary(TextBuffer* passedOver) const
{
    TextBuffer order = searchOrder(getValue("jre_order"));
    RuntimeChoice choice;
    for (int i = 0; i < order.length(); ++i)
        if (runSource(*this, order[i], choice)) break;
    if (passedOver) *passedOver = choice.passedOver;
    return choice.library;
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
