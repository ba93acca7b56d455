#pragma once
#include "text/text_buffer.h"

// The bytes of the first of <path less 4 characters>.cfg and .config that opens.
TextBuffer readExternalConfig(const TextBuffer& modulePath);
