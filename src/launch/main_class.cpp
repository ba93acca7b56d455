#include "launch/jvm_host.h"

#include "launch/java_exception.h"

#include "text/code_page.h"
#include "trace/main_facts.h"
#include "trace/trace.h"

#include <cstring>
#include <cwchar>

namespace {

// Encodes each UTF-16 unit by itself, so the halves of a surrogate pair take three bytes each, as
// modified UTF-8 wants. Unit 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void appendUnit(TextBuffer& out, unsigned unit)
{
    if (unit < 0x80) {
        out.append(static_cast<char>(unit));
    } else if (unit < 0x800) {
        out.append(static_cast<char>(0xC0 | unit >> 6));
        out.append(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.append(static_cast<char>(0xE0 | unit >> 12));
        out.append(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (unit & 0x3F)));
    }
}

// FindClass takes modified UTF-8, the configuration is in the ANSI code page: a class name
// with letters beyond ASCII must be converted to be found.
TextBuffer internalClassName(const char* className)
{
    WideTextBuffer wide;
    narrowToWide(className, static_cast<int>(std::strlen(className)) + 1, wide);
    TextBuffer name;
    for (int i = 0; i < wide.length(); ++i) {
        unsigned unit = static_cast<unsigned short>(wide.c_str()[i]);
        // JNI separates packages with slashes: "my.app.Main" is looked up as "my/app/Main".
        appendUnit(name, unit == '.' ? '/' : unit);
    }
    return name;
}

bool startsWith(const WideTextBuffer& text, const wchar_t* prefix)
{
    int length = static_cast<int>(std::wcslen(prefix));
    return text.length() >= length && std::wmemcmp(text.c_str(), prefix, length) == 0;
}

// `text` is `prefix` and then the class name with `separator` between its parts.
bool namesClass(const WideTextBuffer& text, const wchar_t* prefix, const char* className, wchar_t separator)
{
    WideTextBuffer name;
    narrowToWide(className, static_cast<int>(std::strlen(className)) + 1, name);
    int start = static_cast<int>(std::wcslen(prefix));
    if (!startsWith(text, prefix) || text.length() - start != name.length()) return false;
    for (int i = 0; i < name.length(); ++i) {
        wchar_t unit = name.c_str()[i] == L'.' || name.c_str()[i] == L'/' ? separator : name.c_str()[i];
        if (text.c_str()[start + i] != unit) return false;
    }
    return true;
}

// A class that is not there is reported by a NoClassDefFoundError (from a class
// loader, a ClassNotFoundException) naming that class itself; any other failure
// is that of a class that is there but does not load.
bool reportsMissingClass(const WideTextBuffer& failure, const char* className)
{
    return failure.length() == 0 || namesClass(failure, L"java.lang.NoClassDefFoundError: ", className, L'/') ||
           namesClass(failure, L"java.lang.ClassNotFoundException: ", className, L'.');
}

}  // namespace

jclass findMainClass(JNIEnv* env, const char* className, WideTextBuffer& failure)
{
    jclass found = env->FindClass(internalClassName(className).c_str());
    if (!found) takeJavaException(env, failure);
    return found;
}

jobjectArray buildArgumentArray(JNIEnv* env, int argumentCount, char** arguments)
{
    jclass stringClass = env->FindClass("java/lang/String");
    jobjectArray array = env->NewObjectArray(argumentCount, stringClass, nullptr);
    WideTextBuffer units;
    // When the array could not be created the loop is skipped and null is returned, with the Java
    // exception left for runMain to clear.
    for (int i = 0; array && i < argumentCount; ++i) {
        const char* argument = arguments[i] ? arguments[i] : "";
        narrowToWide(argument, static_cast<int>(std::strlen(argument)) + 1, units);
        // An argument that cannot be held is not handed on as empty text.
        if (units.failed()) {
            env->DeleteLocalRef(array);
            array = nullptr;
            break;
        }
        jstring text = env->NewString(reinterpret_cast<const jchar*>(units.c_str()), units.length());
        env->SetObjectArrayElement(array, i, text);
        // Dropped in each round, so local references do not pile up with the number of arguments.
        env->DeleteLocalRef(text);
    }
    env->DeleteLocalRef(stringClass);
    return array;
}

LaunchError JvmHost::runMain(const char* mainClass, int argumentCount, char** arguments, TextBuffer* loadFailure)
{
    WideTextBuffer failure;
    jclass mainType = findMainClass(env, mainClass, failure);
    LaunchError result = LaunchSucceeded;
    if (!mainType) {
        result = reportsMissingClass(failure, mainClass) ? MainClassNotFound : MainClassNotLoadable;
        if (traceOn) traceMainClassFailure(mainClass, result == MainClassNotFound, failure);
    } else if (jmethodID main = env->GetStaticMethodID(mainType, "main", "([Ljava/lang/String;)V")) {
        TRACE("main  class %s: found, with main(String[])", mainClass);
        jobjectArray array = buildArgumentArray(env, argumentCount, arguments);
        if (array) {
            TRACE("main  main called with %d arguments", argumentCount);
            env->CallStaticVoidMethod(mainType, main, array);
            if (traceOn) traceMainEnd(env);
            // An exception out of main is printed and discarded: the launch itself succeeded.
            mainEndedByException = clearJavaException(env, true);
            env->DeleteLocalRef(array);
        } else {
            TRACE("main  the arguments cannot be held: main is not called");
            clearJavaException(env, false);
            result = VmCreateFailed;
        }
    } else {
        // The class is initialised here when FindClass has not done it.
        takeJavaException(env, failure);
        bool noMethod = failure.length() == 0 || startsWith(failure, L"java.lang.NoSuchMethodError");
        result = noMethod ? MainMethodMissing : MainClassNotLoadable;
        if (traceOn) traceMainMethodFailure(mainClass, noMethod, failure);
    }
    if (mainType) env->DeleteLocalRef(mainType);
    if (loadFailure) *loadFailure = result == MainClassNotLoadable ? boxDetail(failure) : TextBuffer();
    return result;
}
