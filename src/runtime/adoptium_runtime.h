#pragma once
#include "text/text_buffer.h"

#include <windows.h>

// The runtime library of the highest version that the Eclipse Adoptium (or
// earlier AdoptOpenJDK) installers recorded under HKLM and that is still in
// its folder and fit to load; empty text when there is none. A library built
// for another machine is passed over: `passedOver` receives the one of the
// highest version (empty when there is none). `view` as for queryRegistryRuntime.
TextBuffer queryAdoptiumRuntime(TextBuffer* passedOver = nullptr, REGSAM view = 0);

// Orders version names number by number, so "17.0.9.9" is above "8.0.392.8":
// negative, 0 or positive as `a` is below, equal to or above `b`. Anything but
// a digit separates numbers, and a missing number counts as 0 ("17" equals "17.0").
int compareVersionNames(const char* a, const char* b);
