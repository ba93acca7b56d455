/*
 * Small JNI helpers that look up fields and copy Java strings into narrow buffers.
 */
#include "tray/java_access.h"

#include "text/code_page.h"

jfieldID findField(JNIEnv* env, jclass type, const char* name, const char* signature)
{
    if (!type) return nullptr;
    jfieldID field = env->GetFieldID(type, name, signature);
    // A failed lookup leaves an exception pending, and most JNI calls must not be made until it is
    // cleared.
    if (!field && env->ExceptionCheck()) env->ExceptionClear();
    return field;
}

jfieldID findHandleField(JNIEnv* env, jclass type) { return findField(env, type, "h", "I"); }

bool readJavaString(JNIEnv* env, jstring string, TextBuffer& out)
{
    out.clear();
    if (!string) return false;
    jsize length = env->GetStringLength(string);
    const jchar* units = env->GetStringChars(string, nullptr);
    if (!units) return true;
    // The length is passed along because GetStringChars does not promise a closing NUL.
    out = wideToNarrow(reinterpret_cast<const wchar_t*>(units), length);
    env->ReleaseStringChars(string, units);
    return true;
}
