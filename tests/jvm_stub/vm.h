#pragma once
#include "class_path.h"
#include "objects.h"
#include "references.h"
#include "scenario.h"
#include "stub_log.h"

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Destroying: DestroyJavaVM has seen the last non-daemon thread end and tears the VM down.
enum class VmState { NotCreated, Running, Destroying, Destroyed };
using ExitHook = void(JNICALL*)(jint status);

// The one VM a process may create.
struct Vm {
    VmState state = VmState::NotCreated;
    Scenario scenario;
    Heap heap;
    References references;
    StringPins pins;
    std::map<std::string, std::string> properties;  // UTF-8, from -D options
    // From -Djava.class.path=; without it the scenario's classes need no class-path entry.
    std::optional<ClassPath> classPath;
    // Kept after detaching, so that a stale JNIEnv is still recognised.
    std::vector<std::unique_ptr<Thread>> threads;
    std::vector<HANDLE> nonDaemonThreads;
    std::vector<HMODULE> libraries;  // System.load's, in loading order
    int nextThreadNumber = 0;
    // Local references threads still held when they were detached, over the VM's life.
    int leakedLocals = 0;
    ExitHook exitHook = nullptr;  // the option "exit"
    // Auto reset: a thread detached, for DestroyJavaVM's wait.
    HANDLE threadDetached = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    JavaVM javaVm{};
};

Vm& vm();
const JNINativeInterface_* jniFunctionTable();
const JNIInvokeInterface_* invokeFunctionTable();

// The calling thread while it is attached, else null.
Thread* currentThread();
Thread* attachCurrentThread(const std::string& name);
// Returns the number of local references the thread still held.
int detachThread(Thread& thread);

void throwNew(Thread& thread, const char* className, const std::string& message);
void throwWithoutMessage(Thread& thread, const char* className);
// A method argument or result: false with a violation when the reference is unusable.
bool resolveArgument(Thread& thread, jobject reference, const char* where, Object*& object);

// Opens every JNIEnv function: holds the lock, finds the calling thread and checks the rules
// common to all functions.
class JniCall {
public:
    JniCall(JNIEnv* env, const char* function, bool exceptionSafe = false);
    // Null when the call cannot go on (already logged).
    Thread* thread() const { return thread_; }
    // Ends the lock early, before running a method body: Java code may run long and other
    // threads call into the VM meanwhile.
    void unlock() { lock_.reset(); }
    void violation(const std::string& description) const;
    bool object(jobject reference, Object*& object) const;
    // Non-null arguments of one kind; null, with a violation, otherwise.
    Object* requiredObject(jobject reference) const;
    Class* requiredClass(jclass reference) const;
    Object* requiredString(jstring reference) const;
    Object* requiredArray(jarray reference) const;
    jobject newLocal(Object* object) const;

private:
    std::optional<StubLock> lock_;
    const char* function_;
    Thread* thread_ = nullptr;
};
