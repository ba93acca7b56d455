// The stand-in runtime must catch misuse, or the launcher's tests would prove nothing.
#include "process_runner.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <jni.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

template <typename Function>
Function exported(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// A VM of the stand-in, created directly through its export.
class StubVm {
public:
    StubVm() : module_(LoadLibraryA(stubJvmPath().c_str()))
    {
        if (!module_) return;
        using Create = jint(JNICALL*)(JavaVM**, void**, void*);
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_2;
        args.ignoreUnrecognized = JNI_TRUE;
        exported<Create>(module_, "JNI_CreateJavaVM")(&vm_, reinterpret_cast<void**>(&env_), &args);
    }
    ~StubVm()
    {
        if (vm_) vm_->DestroyJavaVM();
        if (module_) FreeLibrary(module_);
    }
    StubVm(const StubVm&) = delete;
    StubVm& operator=(const StubVm&) = delete;

    JNIEnv* env() const { return env_; }
    HMODULE module() const { return module_; }
    int violations() const { return exported<StubJvmViolationCount>(module_, "stubjvm_violationCount")(); }

private:
    HMODULE module_;
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
};

class StubJvmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearStubJvmScenario();
        setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "app.Main:main");
    }
    void TearDown() override { clearStubJvmScenario(); }
};

TEST_F(StubJvmTest, EachMisuseIsOneViolation)
{
    using Misuse = std::function<void(JNIEnv*)>;
    struct Case {
        const char* name;
        Misuse misuse;
    };
    const Case cases[] = {
        {"delete a local reference twice",
         [](JNIEnv* env) {
             jstring text = env->NewStringUTF("x");
             env->DeleteLocalRef(text);
             env->DeleteLocalRef(text);
         }},
        {"use a deleted reference",
         [](JNIEnv* env) {
             jstring text = env->NewStringUTF("x");
             env->DeleteLocalRef(text);
             env->GetStringLength(text);
         }},
        {"delete a global reference as a local one",
         [](JNIEnv* env) {
             jstring text = env->NewStringUTF("x");
             jobject global = env->NewGlobalRef(text);
             env->DeleteLocalRef(global);
             env->DeleteGlobalRef(global);
             env->DeleteLocalRef(text);
         }},
        {"call FindClass with an exception pending",
         [](JNIEnv* env) {
             env->FindClass("app/Missing");
             env->FindClass("java/lang/String");
             env->ExceptionClear();
         }},
        {"release chars of another string",
         [](JNIEnv* env) {
             jstring one = env->NewStringUTF("one");
             jstring two = env->NewStringUTF("two");
             const jchar* chars = env->GetStringChars(one, nullptr);
             env->ReleaseStringChars(two, chars);
             env->ReleaseStringChars(one, chars);
             env->DeleteLocalRef(one);
             env->DeleteLocalRef(two);
         }},
        {"hold more than 16 local references",
         [](JNIEnv* env) {
             jstring held[17];
             for (jstring& text : held) text = env->NewStringUTF("x");
             for (jstring text : held) env->DeleteLocalRef(text);
         }},
        {"call a static method through the wrong Call function",
         [](JNIEnv* env) {
             jclass main = env->FindClass("app/Main");
             jmethodID method = env->GetStaticMethodID(main, "main", "([Ljava/lang/String;)V");
             env->CallStaticObjectMethod(main, method, nullptr);
             env->DeleteLocalRef(main);
         }},
        {"pass text that is not modified UTF-8", [](JNIEnv* env) { env->DeleteLocalRef(env->NewStringUTF("\xFF")); }},
    };
    for (const Case& c : cases) {
        StubVm vm;
        ASSERT_NE(vm.env(), nullptr);
        c.misuse(vm.env());
        EXPECT_EQ(vm.violations(), 1) << c.name;
    }
}

TEST_F(StubJvmTest, ExceptionHandlingInTheRulesIsNoViolation)
{
    StubVm vm;
    ASSERT_NE(vm.env(), nullptr);
    JNIEnv* env = vm.env();
    EXPECT_EQ(env->FindClass("app/Missing"), nullptr);
    jthrowable pending = env->ExceptionOccurred();
    ASSERT_NE(pending, nullptr);
    EXPECT_TRUE(env->ExceptionCheck());
    env->DeleteLocalRef(pending);
    // As JNI documents it, describing clears the exception.
    env->ExceptionDescribe();
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    env->DeleteLocalRef(nullptr);
    EXPECT_EQ(vm.violations(), 0);
}

TEST_F(StubJvmTest, UnimplementedFunctionsEndTheProcess)
{
    std::string log = scratchFolder("StubJvmTrap") + "jvm.log";
    ProcessOptions options;
    options.commandTail = "\"" + stubJvmPath() + "\"";
    options.setEnvironment = {{STUBJVM_LOG_VARIABLE, log}};
    ProcessResult result = runProcess(binFolder() + "stubjvm-probe\\trap_probe.exe", options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, static_cast<unsigned long>(stubJvmTrapExitCode));
    std::vector<std::string> lines = readStubJvmLog(log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "unimplemented JNI function 4");
}

TEST(StubJvmNativeLookup, PrefersTheDecoratedNamesAndNeverTriesNameAtSize)
{
    HMODULE stub = LoadLibraryA(stubJvmPath().c_str());
    HMODULE natives = LoadLibraryA(stubNativesPath().c_str());
    ASSERT_NE(stub, nullptr);
    ASSERT_NE(natives, nullptr);
    auto findNative = exported<StubJvmFindNative>(stub, "stubjvm_findNative");
    struct Case {
        const char* shortName;
        const char* longName;
        int argumentBytes;
        const char* expectedExport;  // null: not found
    };
    const Case cases[] = {
        {"Java_pkg_Cls_both", nullptr, 8, "_Java_pkg_Cls_both@8"},
        {"Java_pkg_Cls_both", nullptr, 12, "Java_pkg_Cls_both"},
        {"Java_pkg_Cls_plain", nullptr, 8, "Java_pkg_Cls_plain"},
        {"Java_pkg_Cls_over", "Java_pkg_Cls_over__I", 12, "_Java_pkg_Cls_over__I@12"},
        {"Java_pkg_Cls_bare", nullptr, 8, nullptr},
        {"Java_pkg_Cls_absent", "Java_pkg_Cls_absent__I", 12, nullptr},
    };
    for (const Case& c : cases) {
        void* expected = c.expectedExport ? reinterpret_cast<void*>(GetProcAddress(natives, c.expectedExport)) : nullptr;
        if (c.expectedExport) {
            ASSERT_NE(expected, nullptr) << c.expectedExport;
        }
        EXPECT_EQ(findNative(natives, c.shortName, c.longName, c.argumentBytes), expected) << c.shortName;
    }
    FreeLibrary(natives);
    FreeLibrary(stub);
}

}  // namespace
