/*
 * Declares the JNI entry points with C linkage, which keeps C++ mangling off the names the JVM
 * looks up.
 */
#pragma once
#include <jni.h>

// The natives of com.kestovan.nuv.SplashScreen, exported through nuv.def.
extern "C" {
jobject JNICALL Java_com_kestovan_nuv_SplashScreen_nativeGetSplashScreen(JNIEnv* env, jclass type);
void JNICALL Java_com_kestovan_nuv_SplashScreen_nativeAutoClose(JNIEnv* env, jobject self, jint milliseconds);
void JNICALL Java_com_kestovan_nuv_SplashScreen_nativeClose(JNIEnv* env, jobject self);
}
