// Calls a JNIEnv function that the stand-in at argv[1] does not implement: it must end this
// process. A windowed program, so that Wine gives it no console.
#include <jni.h>
#include <windows.h>

int main(int argc, char** argv)
{
    if (argc < 2) return 1;
    HMODULE stub = LoadLibraryA(argv[1]);
    if (!stub) return 2;
    using Create = jint(JNICALL*)(JavaVM**, void**, void*);
    auto create = reinterpret_cast<Create>(reinterpret_cast<void (*)()>(GetProcAddress(stub, "JNI_CreateJavaVM")));
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_2;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (!create || create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return 3;
    env->GetVersion();
    return 0;
}
