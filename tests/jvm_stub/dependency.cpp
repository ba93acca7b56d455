// nuvstubdep.dll: the library that the PATH-retry variant of jvm.dll imports.
extern "C" __declspec(dllexport) int nuvStubDependency() { return 1; }
