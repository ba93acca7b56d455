#pragma once
#include "launch/launch_end.h"

class LaunchConfig;
class JvmHost;

// Set while the launch runs; main thread only.
extern LaunchConfig* activeConfig;
extern JvmHost* activeJvmHost;

// Both return the process's exit status, as `end` gives it.
int launcherMain(int argc, char** argv, LaunchEnd end);
int runLaunch(int argumentCount, char** arguments, LaunchEnd end);
