#pragma once

class LaunchConfig;
class JvmHost;

// Set while the launch runs; main thread only.
extern LaunchConfig* activeConfig;
extern JvmHost* activeJvmHost;

int launcherMain(int argc, char** argv);
void runLaunch(int argumentCount, char** arguments);
