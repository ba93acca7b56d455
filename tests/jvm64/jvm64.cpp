// A 64-bit x86 jvm.dll: the shape of a 64-bit Java runtime's library, which a
// 32-bit launcher must pass over. It never creates a VM.
extern "C" __declspec(dllexport) int JNI_CreateJavaVM(void**, void**, void*) { return -1; }
