#pragma once
#include <jni.h>

// What JNI_CreateJavaVM does; the export itself is a separate file so that one variant can omit it.
jint createJavaVm(JavaVM** javaVm, void** env, void* initArgs);
