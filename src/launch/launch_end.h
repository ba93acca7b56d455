#pragma once
#include "launch/launch_error.h"

// What a launch leaves for its end: the failure, if any, with what its message takes (the
// numbers for VersionTooLow, the detail for RuntimeNot32Bit and MainClassNotLoadable), and
// whether main ended by an exception.
struct LaunchOutcome {
    LaunchError result = LaunchSucceeded;
    bool mainThrew = false;
    int vmMajor = 0;
    int vmMinor = 0;
    int requiredMajor = 0;
    int requiredMinor = 0;
    const char* detail = "";
};

// How a launcher variant ends a launch: it tells of a failure and gives the exit status.
// Each variant's entry names its own, so the windowed launcher carries no console code.
using LaunchEnd = int (*)(const LaunchOutcome& outcome);

// The windowed launcher: a failure in a message box, status 0.
int endInWindow(const LaunchOutcome& outcome);

// The console launcher: a failure as one line on standard error, statuses as java.exe gives them.
const int consoleFailureStatus = 1;
const int consoleExceptionStatus = 1;
int endOnConsole(const LaunchOutcome& outcome);
