// VM creation from the scenario, and the JavaVM function table.
#include "invocation.h"

#include "class_library.h"
#include "stamps.h"
#include "text_codec.h"
#include "vm.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Known versions up to `newest`, the scenario's.
bool isSupportedVersion(jint version, jint newest)
{
    // 1.2 up to the versions of JDK 19, 20, 21 and 24.
    const jint supported[] = {JNI_VERSION_1_2, JNI_VERSION_1_4, JNI_VERSION_1_6, JNI_VERSION_1_8, JNI_VERSION_9,
                              JNI_VERSION_10,  0x00130000,      0x00140000,      0x00150000,      0x00180000};
    // A version must be listed and not above `newest`. With newest at JNI_VERSION_1_8,
    // JNI_VERSION_9 is known but too new, and 0x00010003 is refused because no entry equals it.
    for (jint known : supported)
        if (version == known) return version <= newest;
    return false;
}

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Options a HotSpot VM accepts, by their leading characters.
bool isRecognizedOption(const char* option)
{
    // Only the start of the option is compared: "-Xmx64m" passes through "-X", while "-version"
    // matches no prefix and is refused.
    const char* const prefixes[] = {"-D", "-X", "-verbose", "-ea", "-da", "-esa", "-dsa", "-enableassertions",
                                    "-disableassertions", "-enablesystemassertions", "-disablesystemassertions",
                                    "-agentlib:", "-agentpath:", "-javaagent:", "--"};
    for (const char* prefix : prefixes)
        if (startsWith(option, prefix)) return true;
    // These hook names must match in full, since their value travels in extraInfo and not in the
    // text.
    return !std::strcmp(option, "vfprintf") || !std::strcmp(option, "exit") || !std::strcmp(option, "abort");
}

jint logResult(jint result)
{
    logLine("create result=" + std::to_string(result));
    return result;
}

// Writes the reason ahead of the result line, so the log of a refused creation holds both.
jint refuse(jint result, const std::string& reason)
{
    logLine("create refused: " + reason);
    return logResult(result);
}

void logOptions(const JavaVMInitArgs& args)
{
    for (jint i = 0; i < args.nOptions; ++i) {
        const JavaVMOption& option = args.options[i];
        // Large enough for "0x", 16 hex digits and the terminator, 19 characters in all.
        char extraInfo[24] = "null";
        if (option.extraInfo) std::snprintf(extraInfo, sizeof extraInfo, "0x%p", option.extraInfo);
        // Option texts arrive in the ANSI code page. A null text is possible here, because the
        // options are logged before checkOptions refuses them.
        std::string text = option.optionString ? logText(fromAnsi(option.optionString)) : "<null>";
        logLine("option[" + std::to_string(i) + "] extraInfo=" + extraInfo + " " + text);
    }
}

// Empty when every option is usable, else why the VM refuses them.
std::string checkOptions(const JavaVMInitArgs& args)
{
    for (jint i = 0; i < args.nOptions; ++i) {
        const char* text = args.options[i].optionString;
        if (!text) return "option[" + std::to_string(i) + "] has no text";
        // ignoreUnrecognized excuses only options that begin with an underscore: "_foo" passes
        // when it is set, "foo" is refused either way.
        bool ignorable = args.ignoreUnrecognized && startsWith(text, "_");
        if (!isRecognizedOption(text) && !ignorable) return "Unrecognized option: " + logText(fromAnsi(text));
    }
    return std::string();
}

// Must run after checkOptions, which has ruled out null texts.
void readProperties(const JavaVMInitArgs& args)
{
    for (jint i = 0; i < args.nOptions; ++i) {
        const char* text = args.options[i].optionString;
        if (!startsWith(text, "-D")) continue;
        std::string property = toUtf8(fromAnsi(text + 2));
        size_t equals = property.find('=');
        // The first "=" separates name and value: "-Da=b=c" sets a to "b=c", and "-Da" sets a to
        // the empty string. A property given twice keeps its last value.
        std::string value = equals == std::string::npos ? std::string() : property.substr(equals + 1);
        vm().properties[property.substr(0, equals)] = value;
    }
}

// Callers hold the StubLock, so the state can't change between this check and their work.
// Destroying passes as well as Running, because threads may still call in during the shutdown;
// attach then treats that state on its own.
bool checkJavaVm(JavaVM* javaVm, const char* function)
{
    if (javaVm != &vm().javaVm) {
        reportViolation(std::string(function) + ": unknown JavaVM");
        return false;
    }
    if (vm().state != VmState::Running && vm().state != VmState::Destroying) {
        reportViolation(std::string(function) + ": the VM is not running");
        return false;
    }
    return true;
}

// Attached non-daemon threads besides the caller: DestroyJavaVM waits for them, as for the
// application's own.
int otherNonDaemonThreads()
{
    int count = 0;
    // Detached threads can still be in the list, hence the test of `attached`. The caller is left
    // out, or DestroyJavaVM would wait for itself.
    for (auto& thread : vm().threads)
        if (thread->attached && !thread->daemon && thread->id != GetCurrentThreadId()) ++count;
    return count;
}

jint attach(JavaVM* javaVm, void** env, void* args, const char* function, bool daemon)
{
    // Optional, so that the lock can be released early: a thread parked below with the lock held
    // would keep destroyJavaVm from finishing.
    std::optional<StubLock> held;
    held.emplace();
    if (!checkJavaVm(javaVm, function)) return JNI_ERR;
    if (!env) {
        reportViolation(std::string(function) + ": null result pointer");
        return JNI_EINVAL;
    }
    // A thread that is already attached just gets its env again; its name, its daemon state and
    // the version in args are then left alone.
    Thread* thread = currentThread();
    // A real VM hangs or faults here: the thread joins a VM whose memory is being freed.
    if (!thread && vm().state == VmState::Destroying) {
        reportViolation(std::string(function) + " while DestroyJavaVM tears the VM down");
        held.reset();
        Sleep(INFINITE);
    }
    if (!thread) {
        auto* attachArgs = static_cast<JavaVMAttachArgs*>(args);
        // Null args are allowed and mean default settings. The version is checked before a thread
        // number is used up.
        if (attachArgs && !isSupportedVersion(attachArgs->version, vm().scenario.jniVersion)) return JNI_EVERSION;
        std::string name = "Thread-" + std::to_string(vm().nextThreadNumber++);
        std::u16string given;
        // The generated name stays when no name is given or when it is not modified UTF-8. The
        // number is spent even if a given name replaces it.
        if (attachArgs && attachArgs->name && decodeModifiedUtf8(attachArgs->name, given)) name = toUtf8(given);
        thread = attachCurrentThread(name);
        thread->daemon = daemon;
        logLine("attach thread=" + thread->name + " daemon=" + (daemon ? "1" : "0"));
    }
    *env = &thread->env;
    return JNI_OK;
}

jint JNICALL attachCurrentThreadEntry(JavaVM* javaVm, void** env, void* args)
{
    return attach(javaVm, env, args, "AttachCurrentThread", false);
}

jint JNICALL attachCurrentThreadAsDaemon(JavaVM* javaVm, void** env, void* args)
{
    // JNI 1.4 added it: a 1.2 VM's table ends before it, so a real caller jumps into whatever follows.
    if (vm().scenario.jniVersion < JNI_VERSION_1_4) {
        reportViolation("AttachCurrentThreadAsDaemon: not in a JNI 1.2 VM's function table");
        return JNI_ERR;
    }
    return attach(javaVm, env, args, "AttachCurrentThreadAsDaemon", true);
}

jint JNICALL detachCurrentThread(JavaVM* javaVm)
{
    StubLock held;
    if (!checkJavaVm(javaVm, "DetachCurrentThread")) return JNI_ERR;
    Thread* thread = currentThread();
    // Detaching a thread that is not attached is allowed and does nothing.
    if (!thread) return JNI_OK;
    // HotSpot refuses it; Avian detaches the thread under the running method.
    if (thread->javaCalls > 0) {
        // runBody counts javaCalls up around each method body, so a native reached from running
        // Java code can't detach its own thread.
        reportViolation("DetachCurrentThread: thread " + thread->name + " is running Java code");
        return JNI_ERR;
    }
    int leaked = detachThread(*thread);
    logLine("detach thread=" + thread->name + " leaked-local-refs=" + std::to_string(leaked));
    // Wakes destroyJavaVm, which then counts the remaining threads again.
    SetEvent(vm().threadDetached);
    return JNI_OK;
}

jint JNICALL getEnv(JavaVM* javaVm, void** env, jint version)
{
    StubLock held;
    if (!checkJavaVm(javaVm, "GetEnv")) return JNI_ERR;
    if (!env) {
        reportViolation("GetEnv: null result pointer");
        return JNI_EINVAL;
    }
    *env = nullptr;
    // JNI 1.1 is accepted here although isSupportedVersion does not list it, so it can't be used
    // to create a VM. The version is judged before the attachment: a detached thread asking for an
    // unsupported one gets JNI_EVERSION.
    if (version != JNI_VERSION_1_1 && !isSupportedVersion(version, vm().scenario.jniVersion)) return JNI_EVERSION;
    Thread* thread = currentThread();
    if (!thread) return JNI_EDETACHED;
    *env = &thread->env;
    return JNI_OK;
}

jint JNICALL destroyJavaVm(JavaVM* javaVm)
{
    std::vector<HANDLE> running;
    {
        StubLock held;
        if (!checkJavaVm(javaVm, "DestroyJavaVM")) return JNI_ERR;
        // Taking the handles out under the lock lets the waits below run without it, and leaves
        // each handle to one caller to close.
        running.swap(vm().nonDaemonThreads);
    }
    // Unlocked: the application's threads may still call into the VM.
    if (!running.empty()) logLine("destroy waiting non-daemon-threads=" + std::to_string(running.size()));
    for (HANDLE thread : running) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    // The count is repeated after each wake-up, since one detach does not mean that the last
    // thread has gone. The zero count and the change to Destroying share one locked section, so no
    // thread can attach between them.
    for (;;) {
        {
            StubLock held;
            if (otherNonDaemonThreads() == 0) {
                vm().state = VmState::Destroying;
                break;
            }
        }
        WaitForSingleObject(vm().threadDetached, INFINITE);
    }
    // The VM's shutdown takes a while, and no thread may attach meanwhile.
    Sleep(vm().scenario.destroyDelayMs);

    StubLock held;
    for (auto& thread : vm().threads) {
        if (!thread->attached) continue;
        // Marks only daemon threads, which DestroyJavaVM does not wait for. It is set while the
        // thread still counts as attached.
        thread->outlivedVm = thread->daemon;
        detachThread(*thread);
    }
    // Unreleased strings are a violation, while leaked local and global references are only
    // logged.
    int pinned = vm().pins.count();
    if (pinned) reportViolation("DestroyJavaVM: " + std::to_string(pinned) + " GetStringChars results never released");
    logLine("destroy leaked-local-refs=" + std::to_string(vm().leakedLocals) + " global-refs=" +
            std::to_string(vm().references.globalCount()) + " pinned-strings=" + std::to_string(pinned));
    vm().state = VmState::Destroyed;
    return JNI_OK;
}

// Filled by position, so the order must follow JNIInvokeInterface_, whose first three slots are
// reserved.
const JNIInvokeInterface_ invokeTable = {
    nullptr, nullptr, nullptr, destroyJavaVm, attachCurrentThreadEntry, detachCurrentThread, getEnv,
    attachCurrentThreadAsDaemon,
};

}  // namespace

const JNIInvokeInterface_* invokeFunctionTable() { return &invokeTable; }

// Each refusal comes before the scenario is stored, so a refused call leaves the classes and
// properties as they were, and the caller's two results are null once the arguments are accepted.
jint createJavaVm(JavaVM** javaVm, void** env, void* initArgs)
{
    stampMoment("create");
    StubLock held;
    Scenario scenario = readScenario();
    if (!javaVm || !env || !initArgs) {
        reportViolation("JNI_CreateJavaVM: null argument");
        return JNI_EINVAL;
    }
    *javaVm = nullptr;
    *env = nullptr;
    const auto& args = *static_cast<const JavaVMInitArgs*>(initArgs);
    char line[80];
    std::snprintf(line, sizeof line, "create version=0x%08lX nOptions=%ld ignoreUnrecognized=%d",
                  static_cast<unsigned long>(args.version), static_cast<long>(args.nOptions), args.ignoreUnrecognized);
    logLine(line);
    // No options with a null array is valid; a positive count without an array is not.
    if (args.nOptions < 0 || (args.nOptions > 0 && !args.options)) return refuse(JNI_EINVAL, "no option array");
    logOptions(args);

    Vm& state = vm();
    if (state.state == VmState::Running) return refuse(JNI_EEXIST, "a VM is running in this process");
    // As in HotSpot: no second VM after DestroyJavaVM, until the library is loaded anew.
    if (state.state == VmState::Destroyed) return refuse(JNI_ERR, "this library already destroyed its VM");
    if (!isSupportedVersion(args.version, scenario.jniVersion)) return refuse(JNI_EVERSION, "unsupported JNI version");
    std::string problem = checkOptions(args);
    if (!problem.empty()) return refuse(JNI_ERR, problem);
    // The scenario's forced result comes after the real checks, so a bad version or option is
    // still reported for what it is.
    if (scenario.createResult != 0) return logResult(scenario.createResult);

    state.scenario = scenario;
    defineClassLibrary(state.heap, scenario);
    readProperties(args);
    // checkOptions has made sure that each text is non-null. If "exit" is given twice, the last
    // hook stays.
    for (jint i = 0; i < args.nOptions; ++i)
        if (!std::strcmp(args.options[i].optionString, "exit"))
            state.exitHook = reinterpret_cast<ExitHook>(args.options[i].extraInfo);
    // Needs readProperties to have run. Without this property classPath stays unset, and loadClass
    // then finds scenario classes with no entry asked.
    auto classPath = state.properties.find("java.class.path");
    if (classPath != state.properties.end()) state.classPath.emplace(classPath->second);
    state.javaVm.functions = invokeFunctionTable();
    Thread* main = attachCurrentThread("main");
    // Set last, once the classes, the function table and the main thread are ready; the lock is
    // held throughout, so other threads can't see a half-built VM.
    state.state = VmState::Running;
    *javaVm = &state.javaVm;
    *env = &main->env;
    return logResult(JNI_OK);
}
