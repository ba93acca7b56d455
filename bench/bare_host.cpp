// The least a program can do to run a Java main class in its own process, the floor that the
// launcher's start-up is measured against:
//   bare_host JVM_DLL CLASS_PATH MAIN_CLASS      (MAIN_CLASS with slashes, e.g. bench/Main)
#include "profile_extras.h"

#include <jni.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>

using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);


int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    if (__argc != 4) return 1;
    startHiddenWindow();
    HMODULE runtime = LoadLibraryA(__argv[1]);
    auto create = reinterpret_cast<CreateJavaVm>(
        reinterpret_cast<void (*)()>(runtime ? GetProcAddress(runtime, "JNI_CreateJavaVM") : nullptr));
    if (!create) return 2;

    static char classPath[32768] = "-Djava.class.path=";
    std::strncat(classPath, __argv[2], sizeof classPath - sizeof "-Djava.class.path=");
    JavaVMOption option = {classPath, nullptr};
    JavaVMInitArgs args = {JNI_VERSION_1_2, 1, &option, JNI_FALSE};
    JavaVM* vm;
    JNIEnv* env;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return 3;

    jclass mainClass = env->FindClass(__argv[3]);
    jmethodID main = mainClass ? env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V") : nullptr;
    if (!main) return 4;
    jobjectArray arguments = env->NewObjectArray(0, env->FindClass("java/lang/String"), nullptr);
    env->CallStaticVoidMethod(mainClass, main, arguments);
    vm->DestroyJavaVM();
    return 0;
}
