// Read-outs for in-process tests, exported beside JNI_CreateJavaVM (see stub_jvm.h).
#include "native_lookup.h"
#include "tray_classes.h"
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

__declspec(dllexport) int stubjvm_globalRefCount()
{
    StubLock held;
    return vm().references.globalCount();
}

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

extern "C" {

// A new object of the class as its Java constructor leaves it before calling init, as a
// local reference of the calling thread; null for an unknown class or a detached thread.
__declspec(dllexport) jobject stubjvm_newObject(const char* className)
{
    StubLock held;
    Thread* thread = currentThread();
    Object* object = thread && className ? constructObject(className) : nullptr;
    return object ? vm().references.newLocal(*thread, object) : nullptr;
}

// The number an object carries in log lines ("#N"), or 0.
__declspec(dllexport) int stubjvm_objectSerial(jobject reference)
{
    StubLock held;
    Thread* thread = currentThread();
    Object* object = nullptr;
    if (!thread || !vm().references.resolve(*thread, reference, "stubjvm_objectSerial", object) || !object) return 0;
    return object->serial;
}

// Whether the set (a HashSet) holds the element.
__declspec(dllexport) int stubjvm_setContains(jobject set, jobject element)
{
    StubLock held;
    Thread* thread = currentThread();
    Object *setObject = nullptr, *elementObject = nullptr;
    if (!thread || !vm().references.resolve(*thread, set, "stubjvm_setContains", setObject) ||
        !vm().references.resolve(*thread, element, "stubjvm_setContains", elementObject) || !setObject)
        return 0;
    for (Object* member : setObject->elements)
        if (member == elementObject) return 1;
    return 0;
}
}
