#include "config/expand.h"

#include "config/app_paths.h"
#include "config/environment.h"
#include "text/string_list.h"
#include "trace/trace.h"

namespace {

int findPercent(const TextBuffer& text, int from)
{
    for (int i = from; i < text.length(); ++i)
        if (text[i] == '%') return i;
    return -1;
}

}  // namespace

TextBuffer expandEnvironment(const TextBuffer& text)
{
    TextBuffer result;
    TextBuffer value;
    int copied = 0;
    int scan = 0;
    for (;;) {
        int open = findPercent(text, scan);
        if (open < 0) break;
        int close = findPercent(text, open + 1);
        if (close < 0) break;
        if (readEnvironment(text.c_str() + open + 1, close - open - 1, value)) {
            result.append(text.c_str() + copied, open - copied);
            result.append(value);
            copied = scan = close + 1;
        } else {
            // The closing sign may open the next reference.
            scan = close;
        }
    }
    result.append(text.c_str() + copied, text.length() - copied);
    if (traceOn && findPercent(text, 0) >= 0) traceLine("config    %s expands to %s", text.c_str(), result.c_str());
    return result;
}

void collectValue(void* context, const char* value)
{
    TextBuffer expanded = expandEnvironment(TextBuffer(value));
    static_cast<StringList*>(context)->append(expanded);
}

void collectPathList(void* context, const char* value)
{
    auto* paths = static_cast<TextBuffer*>(context);
    const char* piece = value;
    while (*piece) {
        const char* end = piece;
        while (*end && *end != ';') ++end;
        if (end > piece) {
            paths->append(';');
            // Splitting comes before expansion, so a semicolon inside an inserted value does not
            // start a new piece.
            TextBuffer expanded = expandEnvironment(TextBuffer(piece, static_cast<int>(end - piece)));
            paths->append(resolveAppPath(expanded));
        }
        piece = *end ? end + 1 : end;
    }
}
