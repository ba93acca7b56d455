#define _JNI_IMPLEMENTATION_
#include "invocation.h"

// Linked with --kill-at, so the export is named "JNI_CreateJavaVM" like a real jvm.dll's.
jint JNICALL JNI_CreateJavaVM(JavaVM** javaVm, void** env, void* initArgs)
{
    return createJavaVm(javaVm, env, initArgs);
}
