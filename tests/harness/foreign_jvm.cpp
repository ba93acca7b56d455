#include "foreign_jvm.h"

#include "test_files.h"

std::string foreignMachineJvmPath() { return binFolder() + "foreign-jvm\\jvm.dll"; }
