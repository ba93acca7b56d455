#include "trace/main_facts.h"

#include "launch/java_exception.h"
#include "text/code_page.h"
#include "trace/trace.h"

namespace {

TextBuffer narrowed(const WideTextBuffer& text) { return wideToNarrow(text.c_str(), text.length()); }

}  // namespace

void traceMainClassFailure(const char* mainClass, bool missing, const WideTextBuffer& failure)
{
    TRACE("main  class %s: %s (%s)", mainClass, missing ? "not found" : "found but not loadable",
          narrowed(failure).c_str());
}

void traceMainMethodFailure(const char* mainClass, bool noMethod, const WideTextBuffer& failure)
{
    TRACE("main  class %s: %s (%s)", mainClass, noMethod ? "has no static main(String[])" : "does not initialise",
          narrowed(failure).c_str());
}

void traceMainEnd(JNIEnv* env)
{
    WideTextBuffer thrown;
    if (!takeJavaException(env, thrown)) {
        TRACE("main  returned");
        return;
    }
    // The text is the exception's toString(): its class, then ": " and its message.
    TextBuffer text = narrowed(thrown);
    int classEnd = 0;
    while (classEnd < text.length() && text[classEnd] != ':') ++classEnd;
    TRACE("main  threw %.*s", classEnd, text.c_str());
}
