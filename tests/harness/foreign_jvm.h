#pragma once
#include <string>

// foreign-jvm\jvm.dll in the test programs' folder: a real DLL of the other machine (x86-64
// beside the x86 launcher, x86 beside the x86-64 one) shaped like a Java runtime's library,
// which the launcher cannot load.
std::string foreignMachineJvmPath();
