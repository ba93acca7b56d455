#pragma once
#include "message_box_watcher.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs a Windows program as a child process for end-to-end tests, dismissing
// and recording every message box it shows.
//
//   ProcessOptions options;
//   options.commandTail = "\"a b\" \"\"";          // argv[1] = a b, argv[2] = empty
//   options.setEnvironment = {{"STUBJVM_LOG", folder + "stub.log"}};
//   options.removeEnvironment = {"JAVA_HOME", "STUBJVM_*"};
//   ProcessResult result = runProcess(folder + "nuv.exe", options);
//   ASSERT_TRUE(result.exited);
//   ASSERT_EQ(result.boxes.size(), 1u);
//
// Texts are in the ANSI code page, like the launcher's own. Under Wine a child
// takes its UI language and code page from the test process, whatever LC_ALL
// setEnvironment gives it: other languages need a locale run (tests/locales.cmake).
struct ProcessOptions {
    // Appended verbatim after the quoted program path and one space, so quoting
    // and empty arguments reach the child exactly as written.
    std::string commandTail;
    // Empty: the test's own working directory.
    std::string workingDirectory;
    // Used instead when not empty, for folders whose names the ANSI code page cannot hold.
    std::wstring wideWorkingDirectory;
    // Set in the child's environment, on top of the test's own (names compare
    // without case, like Windows does); a later setting of a name replaces an earlier one.
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    // Names removed from the child's environment; "NAME*" removes every
    // variable whose name starts with NAME.
    std::vector<std::string> removeEnvironment;
    // Non-empty: the child's standard output and error go to this file, made anew.
    std::string outputPath;
    // Non-empty (with outputPath): standard error goes to this file instead, made anew.
    std::string errorPath;
    // Non-empty (with outputPath): standard input is read from this file.
    std::string inputPath;
    // After this the child is terminated and the test fails.
    unsigned timeoutMilliseconds = 30000;
    // Called with the child's process id every 20 ms while it runs, after the
    // message boxes were looked at.
    std::function<void(DWORD processId)> onPoll;
    // The child runs with this thread as its debugger, which records every DLL it loads.
    bool recordLibraries = false;
};

// The variables a launcher child must not take from the machine the tests run on: the
// stand-in's scenario, the runtime homes and the class path.
extern const std::vector<std::string> machineLaunchVariables;

struct ProcessResult {
    // False when the program did not start or ran past the timeout; both are
    // recorded as a test failure by runProcess itself.
    bool exited = false;
    unsigned long exitCode = 0;
    // Every message box of the child, in order of appearance; each was dismissed.
    std::vector<SeenMessageBox> boxes;
    // With recordLibraries: the file name of each DLL the child loaded, in lower case, in order.
    std::vector<std::string> loadedLibraries;
    bool loaded(const std::string& library) const;
};

// What the launchers delay-load: a launch without splash, tray or box loads none of them.
extern const std::vector<std::string> windowLibraries;

ProcessResult runProcess(const std::string& program, const ProcessOptions& options = ProcessOptions());
// The same for a program path in UTF-16, started as given.
ProcessResult runProcess(const std::wstring& program, const ProcessOptions& options = ProcessOptions());
