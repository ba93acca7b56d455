#include "vm.h"

Vm& vm()
{
    static Vm instance;
    return instance;
}

Thread* currentThread()
{
    DWORD id = GetCurrentThreadId();
    // Windows may give the ID of an ended thread to a new one, so detached records, which stay in
    // the list, have to be skipped.
    for (auto& thread : vm().threads)
        if (thread->attached && thread->id == id) return thread.get();
    return nullptr;
}

Thread* attachCurrentThread(const std::string& name)
{
    auto thread = std::make_unique<Thread>();
    thread->env.functions = jniFunctionTable();
    thread->id = GetCurrentThreadId();
    thread->name = name;
    vm().threads.push_back(std::move(thread));
    // The pointer stays valid when the vector grows, since the vector owns the records through
    // unique_ptr.
    return vm().threads.back().get();
}

int detachThread(Thread& thread)
{
    int leaked = vm().references.dropLocals(thread);
    vm().leakedLocals += leaked;
    thread.attached = false;
    thread.pending = nullptr;
    return leaked;
}

void throwNew(Thread& thread, const char* className, const std::string& message)
{
    thread.pending = vm().heap.newThrowable(className, message, true);
}

void throwWithoutMessage(Thread& thread, const char* className)
{
    thread.pending = vm().heap.newThrowable(className, std::string(), false);
}

bool resolveArgument(Thread& thread, jobject reference, const char* where, Object*& object)
{
    return vm().references.resolve(thread, reference, where, object);
}

JniCall::JniCall(JNIEnv* env, const char* function, bool exceptionSafe) : function_(function)
{
    lock_.emplace();
    Thread* thread = nullptr;
    for (auto& known : vm().threads)
        if (&known->env == env) thread = known.get();
    if (thread && thread->outlivedVm && thread->id == GetCurrentThreadId()) {
        // As HotSpot: a daemon thread that comes back into a VM that has ended stays there.
        logLine("blocked thread=" + thread->name + " in " + function + " after DestroyJavaVM");
        lock_.reset();
        Sleep(INFINITE);
    }
    if (!thread) {
        violation("unknown JNIEnv");
    } else if (vm().state != VmState::Running && vm().state != VmState::Destroying) {
        violation("the VM is not running");
    } else if (!thread->attached) {
        violation("JNIEnv of thread " + thread->name + ", which has detached");
    } else if (thread->id != GetCurrentThreadId()) {
        violation("JNIEnv of thread " + thread->name + " used on another thread");
    } else {
        thread_ = thread;
        if (thread->pending && !exceptionSafe) violation("called with an exception pending");
    }
}

void JniCall::violation(const std::string& description) const
{
    reportViolation(std::string(function_) + ": " + description);
}

bool JniCall::object(jobject reference, Object*& object) const
{
    return vm().references.resolve(*thread_, reference, function_, object);
}

Object* JniCall::requiredObject(jobject reference) const
{
    Object* found;
    if (!object(reference, found)) return nullptr;
    if (!found) violation("null reference");
    return found;
}

Class* JniCall::requiredClass(jclass reference) const
{
    Object* found = requiredObject(reference);
    // An object stands for a class when mirrored points to that class; other objects are a
    // violation and give null.
    if (found && !found->mirrored) violation("not a class: an object of " + found->type->name);
    return found ? found->mirrored : nullptr;
}

Object* JniCall::requiredString(jstring reference) const
{
    Object* found = requiredObject(reference);
    if (!found || found->type->name == "java/lang/String") return found;
    violation("not a string: an object of " + found->type->name);
    return nullptr;
}

Object* JniCall::requiredArray(jarray reference) const
{
    Object* found = requiredObject(reference);
    if (!found || found->type->element) return found;
    violation("not an object array: an object of " + found->type->name);
    return nullptr;
}

jobject JniCall::newLocal(Object* object) const { return vm().references.newLocal(*thread_, object); }
