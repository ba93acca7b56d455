#include "runtime/runtime_choice.h"

#include "runtime/library_machine.h"
#include "trace/launch_facts.h"
#include "trace/trace.h"

bool RuntimeChoice::offer(const TextBuffer& candidate)
{
    if (candidate.empty()) return false;
    LibraryKind kind = judgeLibrary(candidate.c_str());
    if (kind == LibraryKind::Absent) return false;
    if (kind == LibraryKind::ForeignMachine) {
        TRACE("runtime %c  %s: a library for another machine, passed over", tracedSource, candidate.c_str());
        if (passedOver.empty()) passedOver = candidate;
        return false;
    }
    TRACE("runtime %c  %s: found", tracedSource, candidate.c_str());
    library = candidate;
    return true;
}

bool RuntimeChoice::take(const TextBuffer& found, const TextBuffer& foundPassedOver)
{
    if (passedOver.empty()) passedOver = foundPassedOver;
    if (found.empty()) return false;
    library = found;
    return true;
}

TextBuffer RuntimeChoice::result(TextBuffer* passedOverOut) const
{
    if (passedOverOut) *passedOverOut = passedOver;
    return library;
}
