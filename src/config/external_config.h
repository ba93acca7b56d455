#pragma once
#include "text/text_buffer.h"

// The bytes of the first of <path less 4 characters>.cfg and .config that opens
// and can be held: one larger than 16 MB counts as absent.
TextBuffer readExternalConfig(const TextBuffer& modulePath);
