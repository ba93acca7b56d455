// SplashScreen natives for the stand-in's own tests: one sound, two that break the rules the
// stand-in must catch. See splash_natives_fixture.def.
#include <jni.h>

extern "C" {

jobject JNICALL soundGetSplashScreen(JNIEnv* env, jclass type)
{
    jmethodID constructor = env->GetMethodID(type, "<init>", "()V");
    return constructor ? env->NewObject(type, constructor) : nullptr;
}

// Exported for nativeAutoClose(int) but without its int: pops 8 argument bytes of 12.
void JNICALL autoCloseWithoutArgument(JNIEnv*, jobject) {}

// Keeps a local reference it created.
void JNICALL closeLeakingReference(JNIEnv* env, jobject) { env->NewStringUTF("kept"); }
}
