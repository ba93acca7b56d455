/*
 * Runs the Java entry point on a VM that createVm has already started. runMain finds the class by
 * its converted name, looks up main, builds the String array and makes the call. Each early return
 * first clears the pending Java exception and drops the local references made so far, so the VM
 * can still be shut down in order.
 */
#include "launch/jvm_host.h"

#include "text/code_page.h"

#include <cstring>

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

}  // namespace

jclass findMainClass(JNIEnv* env, const char* className)
{
    jclass found = env->FindClass(internalClassName(className).c_str());
    if (!found) clearJavaException(env, true);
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

LaunchError JvmHost::runMain(const char* mainClass, int argumentCount, char** arguments)
{
    jclass mainType = findMainClass(env, mainClass);
    if (!mainType) return MainClassNotFound;
    // Matches only a static method that takes a String[] and returns void.
    jmethodID main = env->GetStaticMethodID(mainType, "main", "([Ljava/lang/String;)V");
    if (!main) {
        clearJavaException(env, true);
        env->DeleteLocalRef(mainType);
        return MainMethodMissing;
    }
    jobjectArray array = buildArgumentArray(env, argumentCount, arguments);
    if (!array) {
        clearJavaException(env, false);
        env->DeleteLocalRef(mainType);
        return VmCreateFailed;
    }
    env->CallStaticVoidMethod(mainType, main, array);
    // An exception out of main is printed and discarded: the launch itself succeeded.
    clearJavaException(env, true);
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(mainType);
    return LaunchSucceeded;
}
