#pragma once
#include "in_process_vm.h"

#include <jni.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

// Calls the launcher's tray natives the way Java code would, with objects of the stand-in VM.
// Objects are global references, so a test may hold many.
class TrayDriver {
public:
    TrayDriver(const InProcessVm& vm, JNIEnv* env) : vm_(vm), env_(env) {}

    // new SystemTray(icon, tip, info, title, infoType); a null text is passed as null.
    jobject newTray(int icon, const char* tip, const char* info = nullptr, const char* title = nullptr,
                    int infoType = 0) const;
    void show(jobject tray) const;
    void hide(jobject tray) const;
    void change(jobject tray, int icon, const char* tip, const char* info, const char* title, int infoType) const;
    void finalizeTray(jobject tray) const;
    void setCallback(jobject callback) const;

    jobject newMenu() const;
    void append(jobject menu, const char* text, int id) const;
    void appendSubmenu(jobject menu, const char* text, jobject submenu) const;
    void appendSeparator(jobject menu) const;
    void popup(jobject menu) const;
    void finalizeMenu(jobject menu) const;

    // An object of any stand-in class, constructed without a native init.
    jobject newPlain(const char* className) const;
    jint handle(jobject object) const;
    // Writes h as Java code could (the field is protected).
    void setHandle(jobject object, jint h) const;
    // The native side that "h" names: the live icon record, or the live menu; null when none.
    struct TrayIcon* iconRecord(jobject tray) const;
    HMENU menuHandle(jobject menu) const;
    jobject popups(jobject menu) const;  // a global reference
    void release(jobject object) const { env_->DeleteGlobalRef(object); }
    JNIEnv* env() const { return env_; }

private:
    jstring text(const char* value) const;
    jobject global(jobject local) const;
    const InProcessVm& vm_;
    JNIEnv* env_;
};

// The hidden tray window of a process (other launchers may run beside the test), or null.
HWND findTrayWindow(DWORD processId = GetCurrentProcessId());
// Waits until the log has a line starting with `prefix`, up to `milliseconds`.
bool waitForLogLine(const std::string& logPath, const std::string& prefix, DWORD milliseconds = 10000);
