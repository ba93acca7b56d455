// Makes this variant's jvm.dll import nuvstubdep.dll, which lies in the parent of its folder:
// the loader finds it only once PATH names that parent.
extern "C" __declspec(dllimport) int nuvStubDependency();

[[maybe_unused]] static const int dependencyLoaded = nuvStubDependency();
