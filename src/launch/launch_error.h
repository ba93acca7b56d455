#pragma once

// A launch failure; each code is also the string-table ID of its message.
enum LaunchError {
    LaunchSucceeded = 0,
    RuntimeNotFound = 1,
    RuntimeNotValid = 2,
    VmInitFailed = 3,
    VmCreateFailed = 4,
    VersionUnavailable = 5,
    VersionTooLow = 6,
    MainClassNotFound = 7,
    MainMethodMissing = 8,
    // A minjre value that does not start with a number.
    MinimumVersionInvalid = 9,
    // Only libraries built for another machine were found (the first one is named): the
    // 32-bit launcher's message, and the 64-bit one's.
    RuntimeNot32Bit = 11,
    RuntimeNot64Bit = 12,
    // The main class is there but does not load (the exception's text is shown).
    MainClassNotLoadable = 13,
};

// String-table ID of the message box caption.
const int ErrorCaption = 10;
