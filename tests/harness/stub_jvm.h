#pragma once
// The stand-in jvm.dll built under tests/jvm_stub: how a test configures it and what it records.
//
// Scenario: environment variables read when JNI_CreateJavaVM runs, so in-process tests and a
// child nuv.exe are configured alike.
//   STUBJVM_LOG            file that every line below is appended to (UTF-8, "\n" line ends).
//   STUBJVM_CREATE_RESULT  non-zero: JNI_CreateJavaVM records its arguments, creates nothing and
//                          returns this value (e.g. -1).
//   STUBJVM_JAVA_VERSION   value of the property java.version; default "17.0.2";
//                          "null" makes the property absent (getProperty returns null).
//   STUBJVM_VM_VERSION     value of the property java.vm.version; default "17.0.2+8"; "null" too.
//   STUBJVM_SYSTEM         "hidden": java/lang/System cannot be found;
//                          "no-getProperty": System has no static getProperty(String).
//   STUBJVM_CLASSES        the application's classes (found through the class path, below),
//                          separated by ";", each
//                          NAME[:FLAG,FLAG...] with NAME in dots or slashes; flags:
//                            main           has public static void main(String[])
//                            throws         main throws java.lang.RuntimeException
//                                           with the message "thrown by NAME.main" (NAME with dots)
//                            clinit-throws  the static initialiser throws: GetStaticMethodID
//                                           reports ExceptionInInitializerError
//                            newer-class-file  FindClass finds the class but fails with
//                                           UnsupportedClassVersionError (HotSpot's text)
//                            needs=OTHER    FindClass finds the class but fails with
//                                           NoClassDefFoundError: OTHER (internal form), as
//                                           when the class it extends is missing
//                            thread=MS      main starts a non-daemon thread that lives MS ms;
//                                           DestroyJavaVM waits for it
//                          e.g. "app.Main:main;app.Boom:main,throws;app.Plain".
//   STUBJVM_SCRIPT         the scripted application: steps that main runs after logging its
//                          arguments, separated by ";", each a name and its words separated by
//                          spaces (tests/jvm_stub/script.cpp lists the tables of steps):
//                            sleep MS              waits
//                            tick                  logs the tick count (shared by all processes)
//                            splash.get            SplashScreen.getSplashScreen(); later steps
//                                                  use the object it gives
//                            splash.autoClose MS   autoClose(MS) on that object, or on
//                                                  new SplashScreen() without one
//                            splash.close          close(), likewise
//                            tray.new NAME ICON TIP INFO TITLE TYPE
//                                                  new SystemTray(...) named NAME; a text "null"
//                                                  passes null, "_" stands for a space
//                            tray.show|tray.hide|tray.finalize NAME
//                            tray.change NAME ICON TIP INFO TITLE TYPE
//                            tray.callback CLASS   setSystemTrayCallback(new CLASS()), or null;
//                                                  nuvtest.RecordingCallback logs what it gets,
//                                                  nuvtest.ThrowingCallback throws,
//                                                  nuvtest.MenuCallback records too and on
//                                                  message 517 dispatches the thread's messages
//                                                  for 300 ms, as a menu does,
//                                                  nuvtest.ExitingCallback logs mouse clicks
//                                                  and calls System.exit(ID) in OnMenuCommand
//                            menu.new NAME         new SystemTrayMenu() named NAME
//                            menu.append NAME TEXT ID / menu.submenu NAME TEXT SUBNAME
//                            menu.separator|menu.popup|menu.finalize NAME
//                            cursor X Y            moves the mouse
//                            exit STATUS           System.exit(STATUS), see STUBJVM_EXIT
//                            out TEXT / err TEXT   TEXT and CR LF to standard output / error, "_"
//                                                  standing for a space
//                            echo                  reads a line of standard input and writes
//                                                  "read LINE" (without its line end) to output
//                          e.g. "sleep 200;splash.get;splash.autoClose -1". A step that leaves an
//                          exception pending (UnsatisfiedLinkError: not bound) ends the script,
//                          and main throws it.
//   STUBJVM_DESTROY_DELAY  milliseconds DestroyJavaVM takes beyond waiting for the threads, as a
//                          VM's shutdown does (keeps the process a while after a failure).
//                          DestroyJavaVM waits for the threads of "thread=MS" and for every
//                          thread attached as a non-daemon but the caller; from then on an
//                          AttachCurrentThread is a violation and never returns (the VM's
//                          memory goes), and a thread that was attached as a daemon never
//                          returns from a JNI call once DestroyJavaVM is over (as in HotSpot).
//   STUBJVM_EXIT           how System.exit ends the process: "hook" (the default, as HotSpot)
//                          calls the exit hook that the option "exit" names, then ExitProcess;
//                          "crt" (as Avian) ignores the hook and calls the C runtime's exit,
//                          which runs the executable's exit handlers.
//   STUBJVM_JNI_VERSION    "1.2": a JNI 1.2 runtime (the default knows JDK 24's): JNI_CreateJavaVM,
//                          GetEnv and AttachCurrentThread give JNI_EVERSION for newer versions,
//                          and AttachCurrentThreadAsDaemon, absent from its table, is a violation.
//   STUBJVM_STAMPS         file for the benchmarks, written when a main returns: the lines
//                          "create N" (the moment JNI_CreateJavaVM was called) and "main-end N"
//                          as QueryPerformanceCounter values, and "peak-working-set BYTES".
// java/lang/Object, Class, String, System and the usual throwables always exist (System unless
// hidden); String has String.valueOf(Object), which gives a throwable's toString(). -Dkey=value options become system properties (the last of a key wins);
// java.version and java.vm.version come from the scenario.
//
// The classes of com.kestovan.nuv (tests/jvm_stub/support_classes.cpp) are declared like any
// application class ("com.kestovan.nuv.SplashScreen" in STUBJVM_CLASSES) and come through the
// class path like one; they get their constructor and native methods and the static
// initialiser that calls System.load with the property nuv.app.path when it is set. System.load
// loads the library with LoadLibrary: the launcher's own path gives the launcher's own module.
// A native method is bound on its first call as a 32-bit Windows VM does it (see
// native_lookup.h) in the libraries System.load loaded, else UnsatisfiedLinkError.
//
// Class path: with a -Djava.class.path= option, FindClass finds a declared class only when one of
// the property's entries (separated by ";"; an empty one, also a leading or trailing one, is the
// current directory and is logged as "."; first match wins) holds
// NAME.class, NAME in internal form: a folder with the file below it, or any other file read as
// a ZIP archive that may follow other bytes (a launcher file): the end record nearest the end
// (within a comment of up to 65535 bytes, whatever its length field says) whose central
// directory lies before it; the archive starts at the record's position minus the central
// directory's size and offset, and every entry's local header must be there. An archive that
// does not read so holds nothing; missing entries are skipped. Without the option the declared
// classes need no entry (in-process tests); classes the scenario does not declare are never
// found, whatever the class path holds.
//
// Log lines, in the order the calls happen (class names in the internal form with "/"):
//   create version=0x00010002 nOptions=N ignoreUnrecognized=0|1
//   option[I] extraInfo=null|0xHEX TEXT          one per option, TEXT converted to UTF-8
//   create refused: REASON                       then the result line
//   create result=N
//   classpath unreadable ENTRY                   once per archive entry that does not read
//   FindClass found NAME[ from ENTRY]            ENTRY: the class-path entry that held the class
//   FindClass missing NAME
//   FindClass unloadable NAME CLASS              found, but fails with the exception CLASS
//   GetStaticMethodID found|missing|init-failed CLASS NAME SIGNATURE
//   getProperty KEY
//   main CLASS length=N|null                     main called, then one line per element:
//   arg[I]=TEXT                                  UTF-8; "<null>" for a null element; control
//                                                characters and lone surrogates as \uXXXX
//   thread-start CLASS ms=N  /  thread-end CLASS  the non-daemon thread of "thread=MS"
//   script STEP [WORDS]                          before each step of the script
//   tray.new NAME object=N / menu.new NAME object=N / tray.callback object=N   objects made
//   menu.popup returned NAME
//   HashSet.add set=#N element=#N result=0|1
//   OnMouseClick callback=#N tray=#N|null message=N thread=NAME   nuvtest.RecordingCallback
//   OnMenuCommand callback=#N id=N thread=NAME
//   OnMouseClick|OnMenuCommand throws thread=NAME                  nuvtest.ThrowingCallback
//   OnMenuCommand exits thread=NAME                                 nuvtest.ExitingCallback
//   menu loop ended thread=NAME                                     nuvtest.MenuCallback
//   System.exit status=N                         then the process ends
//   blocked thread=NAME in FUNCTION after DestroyJavaVM             a daemon's late call
//   tick=N                                       the tick step: GetTickCount()
//   splash.get object=N|null                     what getSplashScreen gave; N numbers the heap's
//                                                objects, so distinct objects have distinct N
//   script stopped: CLASS pending                 a step left an exception pending
//   System.load loaded|failed PATH[ (the executable)]
//   GetMethodID found|missing|init-failed CLASS NAME SIGNATURE
//   NewObject CLASS object=N
//   Exception in thread "NAME" CLASS.WITH.DOTS[: MESSAGE]   ExceptionDescribe (also on stderr)
//   attach thread=NAME daemon=0|1               AttachCurrentThread(AsDaemon) of a new thread
//   detach thread=NAME leaked-local-refs=N
//   destroy waiting non-daemon-threads=N         only when there are any
//   destroy leaked-local-refs=N global-refs=N pinned-strings=N
//                                                leaked: what threads held when detached, by
//                                                DetachCurrentThread or here, over the VM's life
//   violation: DESCRIPTION                       misuse of JNI (also on stderr)
//   unimplemented JNI function INDEX             slot index in JNINativeInterface_, then the
//                                                process ends with stubJvmTrapExitCode
//
// Strict where a real VM is lenient or undefined:
// - a JNIEnv call with an unknown, stale or foreign reference, with another thread's JNIEnv, after
//   detach or destroy, or (except the exception functions, ReleaseStringChars, DeleteLocalRef and
//   DeleteGlobalRef) with an exception pending is a violation;
// - a thread holding more than 16 local references is a violation (JNI guarantees only 16);
// - DetachCurrentThread while the thread runs a method called through JNI is a violation
//   (and JNI_ERR, as HotSpot gives);
// - GetStringChars gives a copy that is not NUL-terminated (U+FFFD units follow it); pins never
//   released are a violation at DestroyJavaVM;
// - FindClass takes "/" only: "app.Main" is not found;
// - GetStaticMethodID runs the static initialiser (ExceptionInInitializerError, then
//   NoClassDefFoundError "Could not initialize class ...");
// - JNI_CreateJavaVM refuses unknown JNI versions (JNI_EVERSION), unrecognised options
//   (JNI_ERR; only "_..." options are ignored with ignoreUnrecognized) and a second VM per load
//   of the library (JNI_EEXIST while one runs, JNI_ERR after DestroyJavaVM);
// - a JNIEnv slot the stand-in does not implement ends the process (see the last log line);
// - a native method whose function takes another number of argument bytes than the method
//   passes, or that returns holding local references it created (its result aside), is a
//   violation; so is an unknown script step;
// - an unknown scenario flag or STUBJVM_SYSTEM value is a violation too.
// ExceptionDescribe clears the pending exception, as JNI documents it.

#include <windows.h>

#include <string>
#include <vector>

#define STUBJVM_LOG_VARIABLE "STUBJVM_LOG"
#define STUBJVM_CREATE_RESULT_VARIABLE "STUBJVM_CREATE_RESULT"
#define STUBJVM_JAVA_VERSION_VARIABLE "STUBJVM_JAVA_VERSION"
#define STUBJVM_VM_VERSION_VARIABLE "STUBJVM_VM_VERSION"
#define STUBJVM_SYSTEM_VARIABLE "STUBJVM_SYSTEM"
#define STUBJVM_CLASSES_VARIABLE "STUBJVM_CLASSES"
#define STUBJVM_SCRIPT_VARIABLE "STUBJVM_SCRIPT"
#define STUBJVM_DESTROY_DELAY_VARIABLE "STUBJVM_DESTROY_DELAY"
#define STUBJVM_STAMPS_VARIABLE "STUBJVM_STAMPS"
#define STUBJVM_EXIT_VARIABLE "STUBJVM_EXIT"
#define STUBJVM_JNI_VERSION_VARIABLE "STUBJVM_JNI_VERSION"

const int stubJvmTrapExitCode = 86;

// Exported by the stand-in for in-process tests under the names "stubjvm_localRefCount",
// "stubjvm_exceptionPending", "stubjvm_violationCount", "stubjvm_pinnedStringCount",
// "stubjvm_globalRefCount" and "stubjvm_findNative"; for the tray natives' tests also "stubjvm_newObject" (an object as its
// Java constructor leaves it before its native init, e.g. a SystemTrayMenu with its empty popups
// set), "stubjvm_objectSerial" (the N of "#N") and "stubjvm_setContains" (see in_process_vm.h).
// Built in besides the scenario's classes: java.util.HashSet (add), nuvtest.RecordingCallback,
// nuvtest.ThrowingCallback, nuvtest.Plain (no members), nuvtest.LongHandle (a long field h) and
// nuvtest.IntHandle (an int field h).
extern "C" {
// Live local references of the calling thread.
typedef int (*StubJvmLocalRefCount)();
// 1 when the calling thread has an exception pending.
typedef int (*StubJvmExceptionPending)();
// Violations logged since the library was loaded.
typedef int (*StubJvmViolationCount)();
// Live global references.
typedef int (*StubJvmGlobalRefCount)();
// GetStringChars results not yet released.
typedef int (*StubJvmPinnedStringCount)();
// The function a 32-bit Windows VM binds to a native method in `module`, or null;
// `longName` (with the mangled argument types) may be null.
typedef void* (*StubJvmFindNative)(HMODULE module, const char* shortName, const char* longName, int argumentBytes);
}

// The function `module` exports under `name`, as a `Function`; null when there is none.
template <typename Function>
Function exported(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The built variants, in the test programs' folder.
std::string stubJvmPath();            // stubjvm\jvm.dll
std::string stubJvmNoExportPath();    // stubjvm-noexport\jvm.dll, without JNI_CreateJavaVM
std::string stubJvmDependencyPath();  // stubjvm-dep\bin\client\jvm.dll, needs ..\nuvstubdep.dll
std::string stubNativesPath();        // stubnatives\stubnatives.dll, exports for the native lookup
// stubnatives\stubsplashnatives.dll: SplashScreen natives; nativeGetSplashScreen is sound,
// nativeAutoClose takes 8 argument bytes instead of 12, nativeClose keeps a local reference.
std::string stubSplashNativesPath();

// Calls one of the int() read-outs above in the stand-in loaded from `dllPath`; -1 when none is loaded.
int stubJvmReadOut(const std::string& dllPath, const char* exportName);

// Removes every STUBJVM_ variable from the environment.
void clearStubJvmScenario();
void setStubJvmScenario(const char* variable, const std::string& value);
// The log's lines without their line ends; empty when there is no log.
std::vector<std::string> readStubJvmLog(const std::string& path);
bool logHasLine(const std::vector<std::string>& log, const std::string& line);
// The lines that start with `prefix`, in log order.
std::vector<std::string> logLinesStartingWith(const std::vector<std::string>& log, const std::string& prefix);
