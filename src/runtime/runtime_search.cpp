#include "config/app_paths.h"
#include "config/environment.h"
#include "config/expand.h"
#include "config/launch_config.h"
#include "runtime/adoptium_runtime.h"
#include "runtime/folder_entry.h"
#include "runtime/registry_runtime.h"
#include "runtime/runtime_choice.h"
#include "text/ascii.h"
#include "trace/launch_facts.h"
#include "trace/trace.h"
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
    return resolveAppPath(configured);
}

// Offers the library in `folder` (ending in a separator) unless `walked` says that it was
// looked at already, then those in its sub-folders; true when one ended the search. `walked`
// then tells whether the sub-folders were read.
bool probeFolder(const TextBuffer& folder, RuntimeChoice& choice, bool& walked)
{
    TextBuffer library = folder + "jvm.dll";
    if (!walked && choice.offer(library)) return true;
    WIN32_FIND_DATAA entry;
    FindHandle search((folder + "*.*").c_str(), entry);
    walked = search.valid();
    if (!walked) {
        TRACE("runtime e  %s: folder absent", folder.c_str());
        return false;
    }
    do {
        if (!isSubFolder(entry)) continue;
        library = folder + entry.cFileName + "\\jvm.dll";
        if (choice.offer(library)) return true;
    } while (search.next(entry));
    return false;
}

// Runs registry source s, j or a in registry view `view`; true when it ended the walk.
bool runRecordSource(char letter, REGSAM view, RuntimeChoice& choice)
{
    switch (letter) {
    case 's': return choice.offer(queryRegistryRuntime(javaSoftKey, view));
    case 'j':
        for (const char* key : newerJavaSoftKeys)
            if (choice.offer(queryRegistryRuntime(key, view))) return true;
        return false;
    case 'a': {
        TextBuffer passedOver;
        TextBuffer found = queryAdoptiumRuntime(&passedOver, view);
        return choice.take(found, passedOver);
    }
    default: return false;
    }
}

// Runs the source of one order letter; true when it ended the walk.
bool runSource(const LaunchConfig& config, char letter, RuntimeChoice& choice)
{
    switch (letter) {
    case 'c': return choice.offer(configuredLibrary(config));
    case 'i': return choice.offer(queryRegistryRuntime(ibmKey));
    case 'e': {
        TextBuffer passedOver;
        TextBuffer found = config.searchRuntimeHomes(&passedOver);
        return choice.take(found, passedOver);
    }
    default: return runRecordSource(letter, 0, choice);
    }
}

}  // namespace

TextBuffer LaunchConfig::findRuntimeLibrary(TextBuffer* passedOver) const
{
    TextBuffer order = searchOrder(getValue("jre_order"));
    TRACE("runtime    order %s", order.c_str());
    RuntimeChoice choice;
    for (int i = 0; i < order.length(); ++i) {
        if (traceOn) traceRuntimeSource(order[i]);
        if (runSource(*this, order[i], choice)) break;
    }
    if (traceOn) traceRuntimeOutcome(choice.library, choice.passedOver);
    return choice.result(passedOver);
}

TextBuffer LaunchConfig::findRuntimeInWiderView() const
{
    TextBuffer order = searchOrder(getValue("jre_order"));
    RuntimeChoice choice;
    for (int i = 0; i < order.length() && choice.passedOver.empty(); ++i)
        runRecordSource(order[i], KEY_WOW64_64KEY, choice);
    return choice.passedOver;
}

TextBuffer LaunchConfig::searchRuntimeHomes(TextBuffer* passedOver) const
{
    static const char* const variables[] = {"JRE_HOME", "JAVA_HOME"};
    static const char* const subFolders[] = {"", "bin\\", "jre\\bin\\", "..\\jre\\bin\\"};
    RuntimeChoice choice;
    TextBuffer home;
    for (const char* variable : variables) {
        if (!readEnvironment(variable, home) || home.empty()) {
            TRACE("runtime e  %s: not set", variable);
            continue;
        }
        TRACE("runtime e  %s = %s", variable, home.c_str());
        endWithSeparator(home);
        bool walked = false;
        for (const char* subFolder : subFolders) {
            // Reading the home's own sub-folders looked at bin\jvm.dll already.
            walked = walked && subFolder == subFolders[1];
            if (probeFolder(home + subFolder, choice, walked)) return choice.result(passedOver);
        }
    }
    return choice.result(passedOver);
}
