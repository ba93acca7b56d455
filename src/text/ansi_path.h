#pragma once
#include "text/text_buffer.h"

#include <windows.h>

// Paths that Windows reports in UTF-16, in the narrow form the launcher works
// with. A path with characters that the ANSI code page cannot hold (a Cyrillic
// user name on a Western Windows) would come back from the narrow calls with
// "?" in it and name no file; each component of it that does not survive the
// round trip is replaced by its short 8.3 name, which is plain ASCII. Only when
// such a component has no short name is the lossy conversion used.
TextBuffer narrowPathOf(const wchar_t* path, int length);
// The same, false when the result is the lossy one.
bool narrowPathExact(const wchar_t* path, int length, TextBuffer& out);
// The narrow name of an entry of a wide find-first search, by the same rule.
TextBuffer narrowEntryName(const WIN32_FIND_DATAW& entry);
