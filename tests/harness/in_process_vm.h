#pragma once
#include <jni.h>
#include <windows.h>

#include <string>

// A VM of the stand-in runtime created in the test process, for calling the launcher's natives
// the way a VM would. The stand-in allows one VM per load of its library.
class InProcessVm {
public:
    // Logs to `logPath` (see stub_jvm.h).
    explicit InProcessVm(const std::string& logPath);
    ~InProcessVm();
    InProcessVm(const InProcessVm&) = delete;
    InProcessVm& operator=(const InProcessVm&) = delete;

    JavaVM* vm() const { return vm_; }
    // The creating thread's environment.
    JNIEnv* env() const { return env_; }
    // A new object as its Java constructor leaves it before calling init (stubjvm_newObject).
    jobject newObject(JNIEnv* env, const char* className) const;
    // The "#N" the stand-in logs for the object.
    int serial(jobject object) const;
    bool setContains(jobject set, jobject element) const;
    int violations() const;
    int globalReferences() const;
    // DestroyJavaVM; the library stays loaded until unload() or destruction.
    void destroy();
    void unload();

private:
    HMODULE module_;
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};
