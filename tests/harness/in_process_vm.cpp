#include "in_process_vm.h"

#include "stub_jvm.h"

InProcessVm::InProcessVm(const std::string& logPath)
{
    clearStubJvmScenario();
    setStubJvmScenario(STUBJVM_LOG_VARIABLE, logPath);
    // Declared without a class path, the support classes need no archive.
    setStubJvmScenario(STUBJVM_CLASSES_VARIABLE,
                       "com.kestovan.nuv.SystemTray;com.kestovan.nuv.SystemTrayMenu;com.kestovan.nuv.SystemTrayCallback");
    module_ = LoadLibraryA(stubJvmPath().c_str());
    if (!module_) return;
    using Create = jint(JNICALL*)(JavaVM**, void**, void*);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_2;
    args.ignoreUnrecognized = JNI_TRUE;
    // After a failed creation the null pointers make destroy() skip the VM, while the module stays
    // loaded for unload() to free.
    if (exported<Create>(module_, "JNI_CreateJavaVM")(&vm_, reinterpret_cast<void**>(&env_), &args) != JNI_OK) {
        vm_ = nullptr;
        env_ = nullptr;
    }
}

InProcessVm::~InProcessVm()
{
    destroy();
    unload();
}

jobject InProcessVm::newObject(JNIEnv*, const char* className) const
{
    return exported<jobject (*)(const char*)>(module_, "stubjvm_newObject")(className);
}

int InProcessVm::serial(jobject object) const
{
    return exported<int (*)(jobject)>(module_, "stubjvm_objectSerial")(object);
}

bool InProcessVm::setContains(jobject set, jobject element) const
{
    return exported<int (*)(jobject, jobject)>(module_, "stubjvm_setContains")(set, element) != 0;
}

int InProcessVm::globalReferences() const
{
    return module_ ? exported<StubJvmGlobalRefCount>(module_, "stubjvm_globalRefCount")() : -1;
}

int InProcessVm::violations() const
{
    // -1 keeps "no library" apart from a count of 0.
    return module_ ? exported<StubJvmViolationCount>(module_, "stubjvm_violationCount")() : -1;
}

void InProcessVm::destroy()
{
    if (vm_) vm_->DestroyJavaVM();
    // Cleared so that the destructor can call this again after an explicit destroy().
    vm_ = nullptr;
    env_ = nullptr;
}

void InProcessVm::unload()
{
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
}
