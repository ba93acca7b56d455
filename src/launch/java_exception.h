#pragma once
#include "text/text_buffer.h"

#include <jni.h>

// Prints the pending exception to standard error and clears it; `text` receives
// what its toString() gives. False, with empty text, when none was pending.
bool takeJavaException(JNIEnv* env, WideTextBuffer& text);
// `text` in the ANSI code page, cut to a length a message box can show.
TextBuffer boxDetail(const WideTextBuffer& text);
