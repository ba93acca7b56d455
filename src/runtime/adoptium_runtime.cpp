#include "runtime/adoptium_runtime.h"

#include "config/app_paths.h"
#include "runtime/registry_runtime.h"
#include "runtime/runtime_choice.h"
#include "text/ascii.h"
#include "trace/launch_facts.h"
#include "trace/trace.h"
#include "win32/handles.h"

#include <cstring>

namespace {

// One sub-key per installed version under each; a JRE before a JDK of the same version.
const char* const vendorKeys[] = {
    "SOFTWARE\\Eclipse Adoptium\\JRE",
    "SOFTWARE\\Eclipse Adoptium\\JDK",
    "SOFTWARE\\AdoptOpenJDK\\JRE",
    "SOFTWARE\\AdoptOpenJDK\\JDK",
};
// Under the installation folder, in the order the runtime homes are probed.
const char* const libraries[] = {"bin\\client\\jvm.dll", "bin\\server\\jvm.dll"};

// The next number of a version name, without leading zeros: [start, start + length).
const char* nextNumber(const char*& text, int& length)
{
    while (*text && !isAsciiDigit(*text)) ++text;
    while (*text == '0') ++text;
    const char* start = text;
    while (isAsciiDigit(*text)) ++text;
    length = static_cast<int>(text - start);
    return start;
}

// Offers the libraries of the installation that version sub-key `version`
// records; true when one ended the search.
bool offerInstallation(const RegistryKey& vendor, const char* version, REGSAM view, RuntimeChoice& choice)
{
    RegistryKey installer(vendor.get(), (TextBuffer(version) + "\\hotspot\\MSI").c_str(), KEY_READ | view);
    TRACE("runtime a    %s\\hotspot\\MSI: %s", version, installer.valid() ? "key open" : "key absent");
    TextBuffer folder;
    if (!installer.valid() || !readRegistryText(installer.get(), "Path", folder) || folder.empty()) return false;
    endWithSeparator(folder);
    for (const char* library : libraries) {
        TextBuffer path = folder + library;
        if (choice.offer(path)) return true;
    }
    return false;
}

// The library of the highest version met so far.
struct Highest {
    TextBuffer library;
    TextBuffer version;

    void offer(const TextBuffer& candidate, const char* candidateVersion)
    {
        if (candidate.empty() || (!library.empty() && compareVersionNames(candidateVersion, version.c_str()) <= 0))
            return;
        library = candidate;
        version = candidateVersion;
    }
};

}  // namespace

int compareVersionNames(const char* a, const char* b)
{
    while (*a || *b) {
        int lengthA, lengthB;
        const char* numberA = nextNumber(a, lengthA);
        const char* numberB = nextNumber(b, lengthB);
        if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
        int order = memcmp(numberA, numberB, lengthA);
        if (order != 0) return order < 0 ? -1 : 1;
    }
    return 0;
}

TextBuffer queryAdoptiumRuntime(TextBuffer* passedOver, REGSAM view)
{
    // Going down from the highest version, the first loadable library ends the
    // search and the first foreign one is what it passed over.
    Highest loadable, foreign;
    for (const char* vendorKey : vendorKeys) {
        RegistryKey vendor(HKEY_LOCAL_MACHINE, vendorKey, KEY_READ | view);
        TRACE("runtime a  HKLM\\%s: %s", vendorKey, vendor.valid() ? "key open" : "key absent");
        if (!vendor.valid()) continue;
        char version[MAX_PATH];
        for (DWORD index = 0;; ++index) {
            DWORD length = MAX_PATH;
            LONG status = RegEnumKeyExA(vendor.get(), index, version, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_MORE_DATA) continue;
            if (status != ERROR_SUCCESS) break;
            // Only a higher version is worth a look at its folder.
            if (!loadable.library.empty() && compareVersionNames(version, loadable.version.c_str()) <= 0) {
                TRACE("runtime a    %s: not above %s, passed by", version, loadable.version.c_str());
                continue;
            }
            RuntimeChoice installation;
            offerInstallation(vendor, version, view, installation);
            loadable.offer(installation.library, version);
            foreign.offer(installation.passedOver, version);
        }
    }
    if (passedOver) *passedOver = foreign.library;
    return loadable.library;
}
