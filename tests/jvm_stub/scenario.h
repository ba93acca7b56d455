#pragma once
#include <string>
#include <vector>

// What a test asked the stand-in to be, read from the environment (see stub_jvm.h).

struct DeclaredClass {
    std::string name;  // internal form, UTF-8
    bool hasMain = false;
    bool mainThrows = false;
    bool initThrows = false;
    // FindClass finds the class but does not load it: its class file is of a newer Java,
    // or the class it extends (internal form) is missing.
    bool newerClassFile = false;
    std::string missingDependency;
    int threadMs = 0;
};

// One step of the scripted application that main runs: a name and its words.
struct ScriptStep {
    std::string name;
    std::vector<std::string> arguments;
};

struct Scenario {
    int createResult = 0;
    bool hasJavaVersion = true;
    std::string javaVersion = "17.0.2";
    bool hasVmVersion = true;
    std::string vmVersion = "17.0.2+8";
    bool systemHidden = false;
    bool getPropertyMissing = false;
    std::vector<DeclaredClass> classes;
    std::vector<ScriptStep> script;
    int destroyDelayMs = 0;
    // System.exit ends the process through the C runtime's exit, not calling the exit hook.
    bool exitThroughCrt = false;
    // The newest JNI version the VM knows; by default that of JDK 24.
    int jniVersion = 0x00180000;
};

// Also points the log at the scenario's file, so that problems in the scenario are logged.
Scenario readScenario();
