/*
 * Declares the functions that the Java VM calls to create, show, change and free tray icons and to
 * build, pop up and free their menus. The VM finds each by a name built from the Java class and
 * method, so a rename on one side alone breaks the link. An object's init comes first, since it
 * stores in h the pointer that the object's other natives read.
 */
#pragma once
#include <jni.h>

// The exported natives of com.kestovan.nuv.SystemTray and SystemTrayMenu (see nuv.def).
extern "C" {
void JNICALL Java_com_kestovan_nuv_SystemTray_init(JNIEnv* env, jobject self, jint icon, jstring tip, jstring info,
                                                   jstring title, jint infoType);
void JNICALL Java_com_kestovan_nuv_SystemTray_Change(JNIEnv* env, jobject self, jint icon, jstring tip, jstring info,
                                                     jstring title, jint infoType);
void JNICALL Java_com_kestovan_nuv_SystemTray_Show(JNIEnv* env, jobject self);
void JNICALL Java_com_kestovan_nuv_SystemTray_Hide(JNIEnv* env, jobject self);
void JNICALL Java_com_kestovan_nuv_SystemTray_finalize(JNIEnv* env, jobject self);
// Static in Java, so it receives the class instead of an object.
void JNICALL Java_com_kestovan_nuv_SystemTray_setSystemTrayCallback(JNIEnv* env, jclass type, jobject callback);

void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_init(JNIEnv* env, jobject self);
// Append is overloaded, so the argument types follow two underscores; `_2` stands for the
// semicolon that ends a class name.
void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_Append__Ljava_lang_String_2I(JNIEnv* env, jobject self, jstring text,
                                                                               jint id);
void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_Append__Ljava_lang_String_2Lcom_kestovan_nuv_SystemTrayMenu_2(
    JNIEnv* env, jobject self, jstring text, jobject submenu);
void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_AppendSeparator(JNIEnv* env, jobject self);
void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_Popup(JNIEnv* env, jobject self);
void JNICALL Java_com_kestovan_nuv_SystemTrayMenu_finalize(JNIEnv* env, jobject self);
}
