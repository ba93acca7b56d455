// A jvm.dll built for the other machine (x86-64 beside the x86 launcher, x86 beside the
// x86-64 one): the shape of a Java runtime's library that the launcher must pass over.
// It never creates a VM.
extern "C" __declspec(dllexport) int JNI_CreateJavaVM(void**, void**, void*) { return -1; }
