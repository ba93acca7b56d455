#pragma once
#include "text/text_buffer.h"

// The existing RuntimeLib named by the CurrentVersion record of an HKLM vendor key.
TextBuffer queryRegistryRuntime(const TextBuffer& vendorKey);
