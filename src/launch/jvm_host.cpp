#include "launch/jvm_host.h"

// Interim placeholder until the host is written.
JvmHost::~JvmHost() { release(); }
void JvmHost::addOption(const char* option) { options.append(option); }
LaunchError JvmHost::createVm(const char*) { return RuntimeNotFound; }
bool JvmHost::queryVmVersion(TextBuffer&) { return false; }
LaunchError JvmHost::runMain(const char*, int, char**) { return MainClassNotFound; }
void JvmHost::release() {}
