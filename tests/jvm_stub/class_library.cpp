#include "class_library.h"

#include "stamps.h"
#include "text_codec.h"
#include "vm.h"

namespace {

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

void startNonDaemonThread(const Class& owner)
{
    logLine("thread-start " + owner.name + " ms=" + std::to_string(owner.declared.threadMs));
    HANDLE thread = CreateThread(nullptr, 0, runApplicationThread, new ThreadWork{owner.name, owner.declared.threadMs},
                                 0, nullptr);
    if (thread) vm().nonDaemonThreads.push_back(thread);
}

jvalue runApplicationMain(Thread& thread, const Method& method, const jvalue* arguments)
{
    const Class& owner = *method.owner;
    Object* array;
    if (!resolveArgument(thread, arguments[0].l, "main", array)) return jvalue{};
    if (!array) {
        logLine("main " + owner.name + " length=null");
    } else {
        logLine("main " + owner.name + " length=" + std::to_string(array->elements.size()));
        for (size_t i = 0; i < array->elements.size(); ++i) {
            Object* element = array->elements[i];
            logLine("arg[" + std::to_string(i) + "]=" + (element ? logText(element->chars) : "<null>"));
        }
    }
    if (owner.declared.threadMs > 0) startNonDaemonThread(owner);
    if (owner.declared.mainThrows)
        throwNew(thread, "java/lang/RuntimeException", "thrown by " + dottedName(owner.name) + ".main");
    stampMainEnd();
    return jvalue{};
}

jvalue getSystemProperty(Thread& thread, const Method&, const jvalue* arguments)
{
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
    Object* value = nullptr;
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

}  // namespace

void defineClassLibrary(Heap& heap, const Scenario& scenario)
{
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
        {"java/lang/NoSuchMethodError", "java/lang/IncompatibleClassChangeError"},
    };
    for (const auto& entry : builtIn) heap.define(entry[0], entry[1]);
    if (!scenario.systemHidden) {
        Class* system = heap.define("java/lang/System", "java/lang/Object");
        if (!scenario.getPropertyMissing)
            heap.addStaticMethod(system, "getProperty", "(Ljava/lang/String;)Ljava/lang/String;", getSystemProperty);
    }
    for (const DeclaredClass& declared : scenario.classes) {
        if (heap.findClass(declared.name)) {
            reportViolation("scenario: class " + declared.name + " is built in");
            continue;
        }
        Class* type = heap.define(declared.name, "java/lang/Object");
        type->declared = declared;
        if (declared.hasMain) heap.addStaticMethod(type, "main", "([Ljava/lang/String;)V", runApplicationMain);
    }
}

bool initializeClass(Thread& thread, Class& type)
{
    if (type.initialization == Initialization::NotYet) {
        type.initialization = type.declared.initThrows ? Initialization::Failed : Initialization::Done;
        if (type.initialization == Initialization::Failed) {
            throwWithoutMessage(thread, "java/lang/ExceptionInInitializerError");
            return false;
        }
    }
    if (type.initialization == Initialization::Failed) {
        throwNew(thread, "java/lang/NoClassDefFoundError", "Could not initialize class " + dottedName(type.name));
        return false;
    }
    return true;
}
