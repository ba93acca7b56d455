#include "launch/java_exception.h"

#include "text/code_page.h"

namespace {

const int boxDetailUnits = 500;

// String.valueOf gives the toString() text. A virtual call on the throwable
// itself is not made: the Avian VM crashes in it.
void readText(JNIEnv* env, jthrowable throwable, WideTextBuffer& text)
{
    jclass stringClass = env->FindClass("java/lang/String");
    jmethodID valueOf =
        stringClass ? env->GetStaticMethodID(stringClass, "valueOf", "(Ljava/lang/Object;)Ljava/lang/String;") : nullptr;
    auto value = valueOf ? static_cast<jstring>(env->CallStaticObjectMethod(stringClass, valueOf, throwable)) : nullptr;
    if (value) {
        if (const jchar* units = env->GetStringChars(value, nullptr)) {
            text.append(reinterpret_cast<const wchar_t*>(units), env->GetStringLength(value));
            env->ReleaseStringChars(value, units);
        }
    }
    if (env->ExceptionCheck()) env->ExceptionClear();
    env->DeleteLocalRef(value);
    env->DeleteLocalRef(stringClass);
}

}  // namespace

bool takeJavaException(JNIEnv* env, WideTextBuffer& text)
{
    text.setLength(0);
    jthrowable pending = env->ExceptionOccurred();
    if (!pending) return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    readText(env, pending, text);
    env->DeleteLocalRef(pending);
    return true;
}

TextBuffer boxDetail(const WideTextBuffer& text)
{
    int count = text.length();
    if (count <= boxDetailUnits) return wideToNarrow(text.c_str(), count);
    count = boxDetailUnits;
    // Not between the two halves of a surrogate pair.
    if (text.c_str()[count - 1] >= 0xD800 && text.c_str()[count - 1] < 0xDC00) --count;
    return wideToNarrow(text.c_str(), count) + "...";
}
