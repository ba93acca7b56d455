#pragma once
#include "launch/launch_error.h"
#include "text/string_list.h"
#include "win32/handles.h"

#include <jni.h>

// Owns the runtime library, the JVM options, the JavaVM and the main thread's JNIEnv.
class JvmHost {
public:
    // What the JNI `exit` option names: called by the VM when the application ends the process.
    using ExitHook = void(JNICALL*)(jint status);

    JvmHost() = default;
    ~JvmHost();
    JvmHost(const JvmHost&) = delete;
    JvmHost& operator=(const JvmHost&) = delete;

    // An option that could not be held makes createVm fail.
    void addOption(const TextBuffer& option);
    // Each value after `prefix`; a failed list makes createVm fail.
    void addOptions(const char* prefix, const StringList& values);
    // Passed to the VM after the options, as the option "exit".
    void setExitHook(ExitHook hook) { exitHook = hook; }
    // Loads the library by its full path (widening PATH once if needed) and creates the VM.
    LaunchError createVm(const char* libraryPath);
    // The runtime's java.version, else its java.vm.version; `out` is unchanged when both are null.
    bool queryVmVersion(TextBuffer& out);
    // Calls the static main(String[]) of `mainClass` with the arguments; without
    // room for them, main is not called and the VM counts as not started. For a
    // class that is there but does not load, `loadFailure` receives the text of
    // the exception, ready for the message box.
    LaunchError runMain(const char* mainClass, int argumentCount, char** arguments,
                        TextBuffer* loadFailure = nullptr);
    // Whether the main method that runMain called ended by an exception.
    bool mainThrew() const { return mainEndedByException; }
    // Detaches, hands the tray's callbacks over, destroys the VM (waiting for non-daemon
    // threads), frees the library unless a tray callback may still run in it.
    void release();

private:
    StringList options;
    ExitHook exitHook = nullptr;
    Library runtimeLibrary;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    bool mainEndedByException = false;
};

// True when an exception was pending; it is printed first when `describe` is set.
bool clearJavaException(JNIEnv* env, bool describe);
// The class named with dots (or slashes), or null with the exception printed
// and its text in `failure`.
jclass findMainClass(JNIEnv* env, const char* className, WideTextBuffer& failure);
// A new String[] of the arguments converted from the ANSI code page; null when
// it or one of its texts cannot be had.
jobjectArray buildArgumentArray(JNIEnv* env, int argumentCount, char** arguments);
