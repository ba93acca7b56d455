/* Machine-dependent JNI types for Windows (x86 and x86-64: long is 32 bits on both). */
#ifndef NUV_JNI_MD_H
#define NUV_JNI_MD_H

#define JNIEXPORT __declspec(dllexport)
#define JNIIMPORT __declspec(dllimport)
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
