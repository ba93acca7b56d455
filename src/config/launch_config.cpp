#include "config/launch_config.h"

#include "config/app_paths.h"
#include "config/archive_comment.h"
#include "config/external_config.h"
#include "config/line_reader.h"
#include "text/ascii.h"
#include "trace/launch_facts.h"
#include "trace/trace.h"

#include <cstring>

LaunchConfig::LaunchConfig()
{
    establishAppPaths(modulePath_);
    join(readExternalConfig(modulePath_), readArchiveComment(modulePath_.c_str()));
    if (traceOn) traceConfigLines(*this);
}

LaunchConfig::LaunchConfig(const TextBuffer& externalPart, const TextBuffer& embeddedPart)
    : modulePath_(readModulePath())
{
    join(externalPart, embeddedPart);
}

void LaunchConfig::join(const TextBuffer& externalPart, const TextBuffer& embeddedPart)
{
    // A text that cannot be held leaves out the external file, then the comment too.
    for (int sources = 2; sources > 0; --sources) {
        clear();
        if (sources == 2) append(externalPart);
        if (!empty()) append("\r\n");
        embeddedStart_ = length();
        append(embeddedPart.c_str(), static_cast<int>(strnlen(embeddedPart.c_str(), embeddedPart.length())));
        if (!failed()) return;
    }
    clear();
    embeddedStart_ = 0;
}

TextBuffer LaunchConfig::getAppHome() const { return appFolder; }

namespace {

const char* skipSpaces(const char* text)
{
    while (*text == ' ') ++text;
    return text;
}

}  // namespace

TextBuffer LaunchConfig::getValue(const TextBuffer& key, bool embeddedOnly) const
{
    return forEachValue(key, nullptr, nullptr, embeddedOnly);
}

TextBuffer LaunchConfig::forEachValue(const TextBuffer& key, ValueCallback callback, void* context,
                                      bool embeddedOnly) const
{
    LineReader reader(c_str() + (embeddedOnly ? embeddedStart_ : 0));
    LineView line;
    // A callback takes its value NUL-terminated: only matching lines are copied.
    TextBuffer value;
    bool matched = false;
    while (reader.nextLine(line)) {
        // A line ends at CR, LF or NUL, none of them a space, so no skip runs past it.
        const char* end = line.start + line.length;
        const char* start = skipSpaces(line.start);
        if (end - start < key.length() || !sameIgnoringAsciiCase(start, key.c_str(), key.length())) continue;
        const char* found = skipSpaces(start + key.length());
        if (*found == '=') found = skipSpaces(found + 1);
        value.clear();
        value.append(found, static_cast<int>(end - found));
        if (traceOn) traceConfigValue(*this, key, line.start, value.c_str());
        if (!callback) return value;
        callback(context, value.c_str());
        matched = true;
    }
    if (!matched) TRACE("config  %s: no line%s", key.c_str(), embeddedOnly ? " in the archive comment" : "");
    return TextBuffer();
}
