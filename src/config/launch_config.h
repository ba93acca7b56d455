#pragma once
#include "text/text_buffer.h"

using ValueCallback = void (*)(void* context, const char* value);

// The configuration text: the external file's bytes, CR LF when they are not
// empty, then the archive comment, which starts at embeddedStart().
class LaunchConfig : public TextBuffer {
public:
    // Establishes the application paths and reads both sources.
    LaunchConfig();
    // Joins given sources; the application paths are left as they are.
    LaunchConfig(const TextBuffer& externalPart, const TextBuffer& embeddedPart);

    // The first value of `key`, or empty text.
    TextBuffer getValue(const TextBuffer& key, bool embeddedOnly = false) const;
    // Calls `callback` for every value of `key` in text order and returns empty
    // text; without a callback, returns the first value.
    TextBuffer forEachValue(const TextBuffer& key, ValueCallback callback, void* context,
                            bool embeddedOnly = false) const;

    int embeddedStart() const { return embeddedStart_; }
    TextBuffer getAppPath() const { return modulePath_; }
    TextBuffer getAppHome() const;

    // The first runtime library fit to load that the jre_order sources yield, or
    // empty text; `passedOver` receives the first one passed over as built for
    // another machine (empty when none was).
    TextBuffer findRuntimeLibrary(TextBuffer* passedOver = nullptr) const;
    // A 64-bit runtime library that sources s, j and a name in the 64-bit registry view, for
    // the message of a 32-bit launcher that found nothing it can load; only read, never used.
    TextBuffer findRuntimeInWiderView() const;
    // Source e, the runtime homes; `passedOver` as for findRuntimeLibrary.
    TextBuffer searchRuntimeHomes(TextBuffer* passedOver = nullptr) const;
    TextBuffer buildClassPath() const;

private:
    void join(const TextBuffer& externalPart, const TextBuffer& embeddedPart);

    int embeddedStart_ = 0;
    TextBuffer modulePath_;
};
