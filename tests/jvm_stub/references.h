#pragma once
#include "objects.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// A thread known to the VM; the JNIEnv handed to it points at this record.
struct Thread {
    JNIEnv env;  // first, so that a JNIEnv* leads back to its thread
    DWORD id = 0;
    std::string name;
    bool attached = true;
    bool daemon = false;
    // Attached as a daemon when the VM was destroyed: its later calls never return.
    bool outlivedVm = false;
    int javaCalls = 0;  // Call...Method bodies running on the thread: Java frames on its stack
    Object* pending = nullptr;
    int liveLocals = 0;
};

// JNI references are numbers that are never reused, so a deleted, foreign or made-up one is
// always recognised.
class References {
public:
    // Null for a null object.
    jobject newLocal(Thread& thread, Object* object);
    jobject newGlobal(Object* object);
    // False, with a violation logged, when the reference is not usable by `thread`;
    // a null reference gives true and a null object.
    bool resolve(const Thread& thread, jobject reference, const char* function, Object*& object) const;
    void deleteLocal(Thread& thread, jobject reference, const char* function);
    void deleteGlobal(jobject reference, const char* function);
    // Frees the thread's local references; returns how many there were.
    int dropLocals(Thread& thread);
    int globalCount() const;

private:
    struct Entry {
        Object* object;
        const Thread* owner;  // null for a global reference
    };
    jobject add(Object* object, const Thread* owner);
    std::map<std::uintptr_t, Entry> entries_;
    std::uintptr_t nextId_ = 1;
};

// The copies handed out by GetStringChars, until ReleaseStringChars.
class StringPins {
public:
    const jchar* pin(Object* string);
    // False when `chars` did not come from pinning `string`.
    bool unpin(Object* string, const jchar* chars);
    int count() const { return static_cast<int>(pins_.size()); }

private:
    struct Pin {
        Object* string;
        std::unique_ptr<jchar[]> chars;
    };
    std::map<const jchar*, Pin> pins_;
};
