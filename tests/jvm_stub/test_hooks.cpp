// Read-outs for in-process tests, exported beside JNI_CreateJavaVM (see stub_jvm.h).
#include "native_lookup.h"
#include "vm.h"

extern "C" {

__declspec(dllexport) int stubjvm_localRefCount()
{
    StubLock held;
    Thread* thread = currentThread();
    return thread ? thread->liveLocals : 0;
}

__declspec(dllexport) int stubjvm_exceptionPending()
{
    StubLock held;
    Thread* thread = currentThread();
    return thread && thread->pending ? 1 : 0;
}

__declspec(dllexport) int stubjvm_violationCount() { return violationCount(); }

__declspec(dllexport) int stubjvm_pinnedStringCount()
{
    StubLock held;
    return vm().pins.count();
}

__declspec(dllexport) void* stubjvm_findNative(HMODULE module, const char* shortName, const char* longName,
                                               int argumentBytes)
{
    return findNativeMethod(module, shortName ? shortName : "", longName ? longName : "", argumentBytes);
}
}
