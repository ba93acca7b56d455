#include "config/environment.h"

#include "text/ascii.h"

#include <windows.h>

namespace {

class EnvironmentBlock {
public:
    EnvironmentBlock() : block_(GetEnvironmentStringsA()) {}
    ~EnvironmentBlock() { if (block_) FreeEnvironmentStringsA(block_); }
    EnvironmentBlock(const EnvironmentBlock&) = delete;
    EnvironmentBlock& operator=(const EnvironmentBlock&) = delete;
    const char* get() const { return block_; }

private:
    char* block_;
};

}  // namespace

// The block is scanned rather than asking GetEnvironmentVariableA, which cannot
// tell an empty value from an undefined name.
bool readEnvironment(const char* name, int nameLength, TextBuffer& value)
{
    value.clear();
    if (nameLength <= 0) return false;
    EnvironmentBlock block;
    if (!block.get()) return false;
    for (const char* entry = block.get(); *entry; ) {
        int entryLength = 0;
        while (entry[entryLength]) ++entryLength;
        // A leading "=" belongs to the name (the hidden per-drive folders "=C:").
        const char* separator = entry + 1;
        while (*separator && *separator != '=') ++separator;
        if (*separator == '=' && separator - entry == nameLength &&
            sameIgnoringAsciiCase(entry, name, nameLength)) {
            value.append(separator + 1);
            return true;
        }
        entry += entryLength + 1;
    }
    return false;
}
