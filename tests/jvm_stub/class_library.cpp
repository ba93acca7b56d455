/*
 * Builds the classes the stub VM knows, supplies the bodies of their static Java methods, and
 * takes a class through being found, defined and initialised. defineClassLibrary registers the
 * bodies in the heap, and each one runs later, when its method is called, with its arguments as
 * jvalues. loadClass, defineLoadedClass and initializeClass are separate steps, so a scenario can
 * make a class fail at a chosen one; the last two return false with a Java exception pending.
 * Shared state lives in vm() under StubLock, which the bodies take themselves and
 * runApplicationMain gives up while the script runs.
 */
#include "class_library.h"

#include "script.h"
#include "stamps.h"
#include "support_classes.h"
#include "text_codec.h"
#include "tray_classes.h"
#include "vm.h"

#include <algorithm>

namespace {

// Allocated with new by startNonDaemonThread and owned by the thread it starts: CreateThread
// passes a single pointer, and the starter may return long before the thread reads it.
struct ThreadWork {
    std::string className;
    int milliseconds;
};

DWORD WINAPI runApplicationThread(void* parameter)
{
    std::unique_ptr<ThreadWork> work(static_cast<ThreadWork*>(parameter));
    Sleep(work->milliseconds);
    logLine("thread-end " + work->className);
    return 0;
}

// The handle stays open in nonDaemonThreads, since destroyJavaVm waits on it and closes it. The
// caller holds the StubLock that guards that list.
void startNonDaemonThread(const Class& owner)
{
    logLine("thread-start " + owner.name + " ms=" + std::to_string(owner.declared.threadMs));
    HANDLE thread = CreateThread(nullptr, 0, runApplicationThread, new ThreadWork{owner.name, owner.declared.threadMs},
                                 0, nullptr);
    if (thread) vm().nonDaemonThreads.push_back(thread);
}

// False when the argument is not a usable reference (a violation).
bool logMainCall(Thread& thread, const Class& owner, jobject arguments)
{
    Object* array;
    // Only a false result ends the call. A null array is a legal argument to main and is logged as
    // length=null.
    if (!resolveArgument(thread, arguments, "main", array)) return false;
    if (!array) {
        logLine("main " + owner.name + " length=null");
        return true;
    }
    logLine("main " + owner.name + " length=" + std::to_string(array->elements.size()));
    for (size_t i = 0; i < array->elements.size(); ++i) {
        Object* element = array->elements[i];
        logLine("arg[" + std::to_string(i) + "]=" + (element ? logText(element->chars) : "<null>"));
    }
    return true;
}

// Works in three phases: logging and the thread start under the lock, the script without it, then
// the outcome under it again. main is static, so arguments[0] is the String array and not a
// receiver.
jvalue runApplicationMain(Thread& thread, const Method& method, const jvalue* arguments)
{
    const Class& owner = *method.owner;
    {
        // The inner scope exists to release this lock before runScript.
        StubLock held;
        if (!logMainCall(thread, owner, arguments[0].l)) return jvalue{};
        if (owner.declared.threadMs > 0) startNonDaemonThread(owner);
    }
    // Unlocked, as Java code runs: steps wait, and call natives that call back into the VM
    // from other threads.
    runScript(thread, vm().scenario.script);
    StubLock held;
    // An exception the script left pending takes precedence, so mainThrows counts only when the
    // script ended normally.
    if (!thread.pending && owner.declared.mainThrows)
        throwNew(thread, "java/lang/RuntimeException", "thrown by " + dottedName(owner.name) + ".main");
    stampMainEnd();
    return jvalue{};
}

jvalue getSystemProperty(Thread& thread, const Method&, const jvalue* arguments)
{
    StubLock held;
    // Zeroed at the start, so each early return hands back a null reference beside the pending
    // exception.
    jvalue result{};
    Object* key;
    if (!resolveArgument(thread, arguments[0].l, "System.getProperty", key)) return result;
    if (!key) {
        throwNew(thread, "java/lang/NullPointerException", "key can't be null");
        return result;
    }
    if (key->chars.empty()) {
        throwNew(thread, "java/lang/IllegalArgumentException", "key can't be empty");
        return result;
    }
    logLine("getProperty " + logText(key->chars));
    std::string name = toUtf8(key->chars);
    const Scenario& scenario = vm().scenario;
    // Stays null for an unknown property and for a version the scenario leaves out. No exception
    // is thrown then, as with the real System.getProperty.
    Object* value = nullptr;
    // The two version properties come from the scenario and are tested before the map, so an
    // option such as -Djava.version=9 does not change what is returned here.
    if (name == "java.version") {
        if (scenario.hasJavaVersion) value = vm().heap.newString(fromUtf8(scenario.javaVersion));
    } else if (name == "java.vm.version") {
        if (scenario.hasVmVersion) value = vm().heap.newString(fromUtf8(scenario.vmVersion));
    } else {
        auto found = vm().properties.find(name);
        if (found != vm().properties.end()) value = vm().heap.newString(fromUtf8(found->second));
    }
    result.l = vm().references.newLocal(thread, value);
    return result;
}

// String.valueOf(Object): what toString gives for the objects the launcher meets.
jvalue stringValueOf(Thread& thread, const Method&, const jvalue* arguments)
{
    StubLock held;
    jvalue result{};
    Object* object;
    if (!resolveArgument(thread, arguments[0].l, "String.valueOf", object)) return result;
    // Kept for a null argument: the caller gets the four-letter string, not a null reference.
    std::u16string text = u"null";
    if (object && object->type->name == "java/lang/String") {
        text = object->chars;
    } else if (object) {
        std::string described = dottedName(object->type->name);
        // A throwable reads as its name and message, "java.lang.Error: x", or the bare name
        // without a message. Another object reads as name and serial: serial 7 of class a/B gives
        // "a.B@7". The serial stands where Java prints a hash code, which keeps the text
        // repeatable.
        if (vm().heap.isSubclass(object->type, vm().heap.findClass("java/lang/Throwable"))) {
            if (object->hasMessage) described += ": " + object->message;
        } else {
            described += "@" + std::to_string(object->serial);
        }
        text = fromUtf8(described);
    }
    result.l = vm().references.newLocal(thread, vm().heap.newString(text));
    return result;
}

jvalue systemLoad(Thread& thread, const Method&, const jvalue* arguments)
{
    StubLock held;
    Object* path;
    if (!resolveArgument(thread, arguments[0].l, "System.load", path)) return jvalue{};
    if (!path) throwNew(thread, "java/lang/NullPointerException", "filename");
    else loadLibrary(thread, toUtf8(path->chars));
    return jvalue{};
}

}  // namespace

bool loadLibrary(Thread& thread, const std::string& path)
{
    // systemLoad already holds a StubLock when it calls this, so the lock has to be re-entrant
    // within a thread.
    StubLock held;
    std::u16string units = fromUtf8(path);
    // wchar_t is 16 bits wide on Windows, so the UTF-16 units are copied one for one and surrogate
    // pairs survive.
    HMODULE library = LoadLibraryW(std::wstring(units.begin(), units.end()).c_str());
    // Like the VM: the executable's own path gives its own module, whose exports then serve.
    const char* which = library == GetModuleHandleW(nullptr) ? " (the executable)" : "";
    logLine(std::string("System.load ") + (library ? "loaded " : "failed ") + logText(units) + which);
    if (!library) {
        throwNew(thread, "java/lang/UnsatisfiedLinkError", "Can't load library: " + path);
        return false;
    }
    auto& libraries = vm().libraries;
    // Loading a module again gives the same handle, so the search keeps a library from being
    // listed twice.
    if (std::find(libraries.begin(), libraries.end(), library) == libraries.end()) libraries.push_back(library);
    return true;
}

Class* loadClass(const std::string& internalName, std::string& supplier)
{
    // Cleared first, because an empty supplier tells the caller that no class path entry was
    // involved.
    supplier.clear();
    Class* found = vm().heap.findClass(internalName);
    // An array class has no class file, so its innermost element class decides. For an array of
    // arrays of a scenario class, the loop ends at that scenario class, while `found` stays the
    // array class to return.
    const Class* own = found;
    while (own && own->element) own = own->element;
    // The library's classes are always there; the scenario's come through the class path.
    if (!own || own->declared.name.empty() || !vm().classPath) return found;
    const std::string* entry = vm().classPath->entryHolding(own->name);
    // The heap knows the class, but no entry holds its file, so it counts as not found. No
    // exception is set here; that is left to the caller.
    if (!entry) return nullptr;
    supplier = *entry;
    return found;
}

void defineClassLibrary(Heap& heap, const Scenario& scenario)
{
    // Pairs of class and superclass. Each superclass other than java/lang/Object stands above its
    // subclasses; keep that order when adding one.
    const char* const builtIn[][2] = {
        {"java/lang/String", "java/lang/Object"},
        {"java/lang/Throwable", "java/lang/Object"},
        {"java/lang/Exception", "java/lang/Throwable"},
        {"java/lang/RuntimeException", "java/lang/Exception"},
        {"java/lang/NullPointerException", "java/lang/RuntimeException"},
        {"java/lang/IllegalArgumentException", "java/lang/RuntimeException"},
        {"java/lang/NegativeArraySizeException", "java/lang/RuntimeException"},
        {"java/lang/ArrayStoreException", "java/lang/RuntimeException"},
        {"java/lang/IndexOutOfBoundsException", "java/lang/RuntimeException"},
        {"java/lang/ArrayIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException"},
        {"java/lang/Error", "java/lang/Throwable"},
        {"java/lang/LinkageError", "java/lang/Error"},
        {"java/lang/NoClassDefFoundError", "java/lang/LinkageError"},
        {"java/lang/ExceptionInInitializerError", "java/lang/LinkageError"},
        {"java/lang/IncompatibleClassChangeError", "java/lang/LinkageError"},
        {"java/lang/ClassFormatError", "java/lang/LinkageError"},
        {"java/lang/UnsupportedClassVersionError", "java/lang/ClassFormatError"},
        {"java/lang/NoSuchMethodError", "java/lang/IncompatibleClassChangeError"},
        {"java/lang/UnsatisfiedLinkError", "java/lang/LinkageError"},
    };
    for (const auto& entry : builtIn) heap.define(entry[0], entry[1]);
    heap.addMethod(heap.findClass("java/lang/String"), "valueOf", "(Ljava/lang/Object;)Ljava/lang/String;", true,
                   stringValueOf);
    defineTrayClasses(heap);
    // The two settings fail at different steps: systemHidden makes the class itself impossible to
    // find, while getPropertyMissing leaves the class and its load method and makes only the
    // lookup of getProperty fail.
    if (!scenario.systemHidden) {
        Class* system = heap.define("java/lang/System", "java/lang/Object");
        if (!scenario.getPropertyMissing)
            heap.addMethod(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;", true, getSystemProperty);
        heap.addMethod(system, "load", "(Ljava/lang/String;)V", true, systemLoad);
    }
    for (const DeclaredClass& declared : scenario.classes) {
        // Catches a name declared twice in the scenario as well as a built-in one. The first
        // definition stays, and the remaining classes are still defined.
        if (heap.findClass(declared.name)) {
            reportViolation("scenario: class " + declared.name + " is built in");
            continue;
        }
        Class* type = heap.define(declared.name, "java/lang/Object");
        // loadClass takes a non-empty declared.name as the mark of a scenario class. Without this
        // assignment the class would be found even when no class path entry holds it.
        type->declared = declared;
        if (declared.hasMain) heap.addMethod(type, "main", "([Ljava/lang/String;)V", true, runApplicationMain);
        defineSupportMembers(heap, *type);
    }
}

// Changes nothing in the class, so a repeated FindClass fails in the same way again. A class with
// both settings gets UnsupportedClassVersionError, as that check comes first.
bool defineLoadedClass(Thread& thread, const Class& type)
{
    // As HotSpot words it for a class file of Java 21 on Java 8.
    if (type.declared.newerClassFile) {
        logLine("FindClass unloadable " + type.name + " java.lang.UnsupportedClassVersionError");
        throwNew(thread, "java/lang/UnsupportedClassVersionError",
                 type.name + " has been compiled by a more recent version of the Java Runtime (class file version "
                             "65.0), this version of the Java Runtime only recognizes class file versions up to 52.0");
        return false;
    }
    if (!type.declared.missingDependency.empty()) {
        logLine("FindClass unloadable " + type.name + " java.lang.NoClassDefFoundError");
        // The message names the missing dependency, not the class being loaded.
        throwNew(thread, "java/lang/NoClassDefFoundError", type.declared.missingDependency);
        return false;
    }
    return true;
}

// The first failure and later ones differ, as in Java: with initThrows, the first call throws
// ExceptionInInitializerError and the second NoClassDefFoundError.
bool initializeClass(Thread& thread, Class& type)
{
    if (type.initialization == Initialization::NotYet) {
        // The state is set before staticInitializer runs, so a lookup on this class from inside
        // the initialiser does not start it a second time.
        type.initialization = type.declared.initThrows ? Initialization::Failed : Initialization::Done;
        if (type.initialization == Initialization::Failed) {
            throwWithoutMessage(thread, "java/lang/ExceptionInInitializerError");
            return false;
        }
        // An Error from the initialiser (UnsatisfiedLinkError of System.load) reaches the caller as it is.
        if (type.staticInitializer && !type.staticInitializer(thread)) {
            type.initialization = Initialization::Failed;
            return false;
        }
    }
    // Reached as Failed only by later calls, because the call that fails returns above with its
    // own exception.
    if (type.initialization == Initialization::Failed) {
        throwNew(thread, "java/lang/NoClassDefFoundError", "Could not initialize class " + dottedName(type.name));
        return false;
    }
    return true;
}
