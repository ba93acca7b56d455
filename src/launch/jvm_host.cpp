#include "launch/jvm_host.h"

#include "text/code_page.h"
#include "text/path_text.h"
#include "trace/launch_facts.h"
#include "trace/trace.h"
#include "tray/tray_callbacks.h"

#include <windows.h>

#include <cstdlib>

namespace {

using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);

// The search checked a relative path against the current directory, but the
// loader would look in the exe's folder and the system folders first: the
// library is loaded by its full path, so the one checked is the one loaded.
// Empty when there is no path (no runtime was found) or it cannot be made full.
TextBuffer fullPathOf(const char* path)
{
    TextBuffer full;
    if (!path[0]) return full;
    DWORD needed = GetFullPathNameA(path, 0, nullptr, nullptr);
    if (needed == 0 || !full.setLength(static_cast<int>(needed))) return TextBuffer();
    DWORD written = GetFullPathNameA(path, needed, full.data(), nullptr);
    full.setLength(written > 0 && written < needed ? static_cast<int>(written) : 0);
    return full;
}

// A client or server jvm.dll finds the DLLs of its runtime in the parent of its folder.
void widenPathForLibrary(const TextBuffer& libraryPath)
{
    TextBuffer assignment("PATH=");
    if (const char* current = std::getenv("PATH")) assignment.append(current);
    assignment.append(";");
    assignment.append(folderOf(libraryPath));
    assignment.append("..");
    if (!assignment.failed()) _putenv(assignment.c_str());
    TRACE("load  PATH widened by %s.., loading again", folderOf(libraryPath).c_str());
}

jint callCreate(CreateJavaVm create, const StringList& options, JvmHost::ExitHook exitHook, JavaVM** vm,
               JNIEnv** env)
{
    // Plain allocation: standard containers would pull the C++ exception runtime into the stub.
    auto* vmOptions = static_cast<JavaVMOption*>(std::calloc(options.count() + 1, sizeof(JavaVMOption)));
    if (!vmOptions) return JNI_ENOMEM;
    int count = 0;
    for (; count < options.count(); ++count) {
        vmOptions[count].optionString = const_cast<char*>(options.at(count));
        vmOptions[count].extraInfo = nullptr;
        TRACE("jvm  option %d: %s", count, options.at(count));
    }
    if (exitHook) {
        TRACE("jvm  option %d: exit (the launcher's exit hook)", count);
        vmOptions[count].optionString = const_cast<char*>("exit");
        vmOptions[count++].extraInfo = reinterpret_cast<void*>(exitHook);
    }
    JavaVMInitArgs args;
    args.version = JNI_VERSION_1_2;
    args.nOptions = count;
    args.options = vmOptions;
    args.ignoreUnrecognized = JNI_TRUE;
    jint result = create(vm, reinterpret_cast<void**>(env), &args);
    std::free(vmOptions);
    return result;
}

// One system property into `out`; false when it is null.
bool readStringProperty(JNIEnv* env, jclass system, jmethodID getProperty, const char* name, TextBuffer& out)
{
    jstring key = env->NewStringUTF(name);
    auto value = static_cast<jstring>(env->CallStaticObjectMethod(system, getProperty, key));
    if (value) {
        const jchar* units = env->GetStringChars(value, nullptr);
        jsize length = env->GetStringLength(value);
        if (units) {
            out = wideToNarrow(reinterpret_cast<const wchar_t*>(units), length);
            env->ReleaseStringChars(value, units);
        }
    }
    clearJavaException(env, false);
    env->DeleteLocalRef(value);
    env->DeleteLocalRef(key);
    return value != nullptr;
}

}  // namespace

JvmHost::~JvmHost() { release(); }

void JvmHost::addOption(const TextBuffer& option) { options.append(option); }

void JvmHost::addOptions(const char* prefix, const StringList& values)
{
    if (values.failed()) options.fail();
    for (int i = 0; i < values.count(); ++i) options.append(prefix + TextBuffer(values.at(i)));
}

LaunchError JvmHost::createVm(const char* libraryPath)
{
    // A VM started without one of its options would run the application wrongly.
    if (options.failed()) {
        TRACE("jvm  an option could not be held: no VM is started");
        options.release();
        return VmCreateFailed;
    }
    UINT mode = SetErrorMode(0);
    SetErrorMode(mode | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    TextBuffer library = fullPathOf(libraryPath);
    if (library.empty()) {
        TRACE("load  nothing to load");
        return RuntimeNotFound;
    }
    if (traceOn) traceLibraryToLoad(library);
    // Its own DLLs are then looked for in its folder, never in the current directory: a DLL
    // directory takes the current directory's place in the search. (Wine takes an empty
    // one, the usual way to say so, for none.)
    SetDllDirectoryA(folderOf(library).c_str());
    TRACE("load  DLL directory set to %s", folderOf(library).c_str());
    if (!runtimeLibrary.load(library.c_str())) {
        if (traceOn) traceLoadFailure();
        widenPathForLibrary(library);
        if (!runtimeLibrary.load(library.c_str())) {
            if (traceOn) traceLoadFailure();
            return RuntimeNotFound;
        }
    }
    TRACE("load  loaded");
    FARPROC symbol = runtimeLibrary.symbol("JNI_CreateJavaVM");
    auto create = reinterpret_cast<CreateJavaVm>(reinterpret_cast<void (*)()>(symbol));
    if (!create) {
        TRACE("load  the library exports no JNI_CreateJavaVM");
        return RuntimeNotValid;
    }
    jint created = callCreate(create, options, exitHook, &vm, &env);
    TRACE("jvm  JNI_CreateJavaVM returned %ld", static_cast<long>(created));
    // Options are used once, whatever the outcome.
    options.release();
    if (created != JNI_OK) {
        vm = nullptr;
        env = nullptr;
        return VmCreateFailed;
    }
    return LaunchSucceeded;
}

bool JvmHost::queryVmVersion(TextBuffer& out)
{
    if (!env) return false;
    jclass system = env->FindClass("java/lang/System");
    if (!system) {
        TRACE("jvm  java.lang.System not found: no version");
        clearJavaException(env, false);
        return false;
    }
    jmethodID getProperty = env->GetStaticMethodID(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;");
    if (!getProperty) {
        TRACE("jvm  System.getProperty not found: no version");
        clearJavaException(env, false);
        env->DeleteLocalRef(system);
        return false;
    }
    // java.version is Java's own; HotSpot 6 to 8 put the VM's build ("25.352-b08") in
    // java.vm.version, which only stands in when a VM has no java.version.
    if (readStringProperty(env, system, getProperty, "java.version", out))
        TRACE("jvm  java.version = %s", out.c_str());
    else if (readStringProperty(env, system, getProperty, "java.vm.version", out))
        TRACE("jvm  java.version is null; java.vm.version = %s", out.c_str());
    else
        TRACE("jvm  java.version and java.vm.version are null");
    env->DeleteLocalRef(system);
    return true;
}

void JvmHost::release()
{
    if (vm) {
        // A runtime older than JNI 1.4 cannot attach a daemon: its callbacks end with main.
        void* probe = nullptr;
        bool attachesDaemons = vm->GetEnv(&probe, JNI_VERSION_1_4) == JNI_OK;
        vm->DetachCurrentThread();
        handTrayCallbacksOver(attachesDaemons ? vm : nullptr);
        TRACE("jvm  DestroyJavaVM called");
        jint destroyed = vm->DestroyJavaVM();
        TRACE("jvm  DestroyJavaVM returned %ld", static_cast<long>(destroyed));
        vm = nullptr;
        if (!trayVmDestroyed()) runtimeLibrary.leaveLoaded();
    }
    env = nullptr;
    runtimeLibrary.reset();
}

bool clearJavaException(JNIEnv* env, bool describe)
{
    jthrowable pending = env->ExceptionOccurred();
    if (!pending) return false;
    if (describe) env->ExceptionDescribe();
    env->ExceptionClear();
    // ExceptionOccurred made a local reference like any other.
    env->DeleteLocalRef(pending);
    return true;
}
