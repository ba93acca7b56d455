#pragma once
#include "text/text_buffer.h"

#include <jni.h>

// The main class's part of the launch trace, each written only while traceOn is set.

// FindClass gave nothing: the class is missing, or there but not loadable (`failure`).
void traceMainClassFailure(const char* mainClass, bool missing, const WideTextBuffer& failure);
// GetStaticMethodID gave nothing: no main(String[]), or the class did not initialise.
void traceMainMethodFailure(const char* mainClass, bool noMethod, const WideTextBuffer& failure);
// After main: returned, or threw (its class). A pending exception is printed and cleared, as
// the launcher does with it anyway.
void traceMainEnd(JNIEnv* env);
