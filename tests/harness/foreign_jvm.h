#pragma once
#include <string>

// jvm64\jvm.dll in the test programs' folder: a real 64-bit x86 DLL shaped like
// a 64-bit Java runtime's library, which a 32-bit program cannot load.
std::string foreignMachineJvmPath();
