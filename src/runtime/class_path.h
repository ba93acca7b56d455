#pragma once
#include "text/text_buffer.h"

// Appends ";" and the path of every .jar and .zip below `folder`, depth first.
void collectArchives(const TextBuffer& folder, TextBuffer& out);
