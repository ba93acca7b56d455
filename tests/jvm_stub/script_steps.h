#pragma once
// The steps a script can use, one table per area; script.cpp lists the tables.
#include "native_call.h"
#include "objects.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// What steps hand on to later steps: objects by a name the steps choose.
struct ScriptState {
    std::map<std::string, Object*> objects;
};

using StepAction = void (*)(Thread& thread, const std::vector<std::string>& arguments, ScriptState& state);

struct StepKind {
    const char* name;
    int wordCount;
    StepAction run;
};

struct StepTable {
    const StepKind* kinds;
    std::size_t count;
};

extern const StepTable generalSteps;
extern const StepTable splashSteps;
extern const StepTable traySteps;

// For the steps, which run unlocked on the Java thread of main.
int integerWord(const std::string& word);
// An application class, found and initialised as by its first active use; null with an
// exception pending.
Class* usedClass(Thread& thread, const char* internalName);
// A new object of `type` made by its ()V constructor.
Object* newInstance(Class* type);
// Calls the native method NAME SIGNATURE of `type` (see callNative).
NativeOutcome callNativeMethod(Thread& thread, Class* type, const char* name, const char* signature,
                               Object* receiver, const std::vector<jvalue>& arguments = {});
