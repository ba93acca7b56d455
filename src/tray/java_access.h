#pragma once
#include "text/text_buffer.h"

#include <jni.h>

// A local reference deleted when it goes out of scope.
class LocalReference {
public:
    LocalReference(JNIEnv* env, jobject reference) : env_(env), reference_(reference) {}
    ~LocalReference() { if (reference_) env_->DeleteLocalRef(reference_); }
    LocalReference(const LocalReference&) = delete;
    LocalReference& operator=(const LocalReference&) = delete;
    jobject get() const { return reference_; }
    jclass asClass() const { return static_cast<jclass>(reference_); }

private:
    JNIEnv* env_;
    jobject reference_;
};

// The field of `type`, or null with the lookup's exception cleared: a missing field is not
// the application's error to see.
jfieldID findField(JNIEnv* env, jclass type, const char* name, const char* signature);
// The int field "h" of the object's class, or null as above.
jfieldID findHandleField(JNIEnv* env, jclass type);
// The Java text in the ANSI code page; false for a null string.
bool readJavaString(JNIEnv* env, jstring string, TextBuffer& out);
