#pragma once
#include "text/text_buffer.h"

#include <windows.h>

// The RuntimeLib named by the CurrentVersion record of an HKLM vendor key, read in
// the launcher's own registry view or the one `view` names (KEY_WOW64_64KEY).
TextBuffer queryRegistryRuntime(const TextBuffer& vendorKey, REGSAM view = 0);

// Queries value `name` of an open key into a 260-byte buffer and takes it as text:
// up to its first NUL, or all the bytes returned when it holds none. A value
// that does not fit is a miss.
bool readRegistryText(HKEY key, const char* name, TextBuffer& text);
