#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

// The system class loader's view of java.class.path: entries separated by ";", each a folder
// or a ZIP file (any file; a launcher file with its appended archive too); an empty entry is
// the current directory. Texts are UTF-8.
class ClassPath {
public:
    explicit ClassPath(const std::string& text);
    // The first entry holding NAME.class (NAME in internal form), or null.
    const std::string* entryHolding(const std::string& internalName);

private:
    bool archiveHolds(const std::string& entry, const std::string& fileName);

    std::vector<std::string> entries_;
    // Read once per entry, as a VM opens each archive once; unreadable ones hold nothing.
    std::map<std::string, std::set<std::string>> archives_;
};
