#include "splash/splash_natives.h"

#include "splash/splash.h"
#include "trace/trace.h"

// A new SplashScreen while the splash window shows, else null.
jobject JNICALL Java_com_kestovan_nuv_SplashScreen_nativeGetSplashScreen(JNIEnv* env, jclass type)
{
    if (!activeSplashWindow()) return nullptr;
    jmethodID constructor = env->GetMethodID(type, "<init>", "()V");
    // A failed lookup leaves a Java exception pending, so NewObject must not run.
    return constructor ? env->NewObject(type, constructor) : nullptr;
}

void JNICALL Java_com_kestovan_nuv_SplashScreen_nativeAutoClose(JNIEnv*, jobject, jint milliseconds)
{
    TRACE("splash  Java calls autoClose(%ld)", static_cast<long>(milliseconds));
    closeActiveSplashAfter(milliseconds);
}

void JNICALL Java_com_kestovan_nuv_SplashScreen_nativeClose(JNIEnv*, jobject)
{
    TRACE("splash  Java calls close()");
    closeActiveSplashNow();
}
