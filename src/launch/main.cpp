#include "launch/launch_end.h"
#include "launch/launcher_main.h"

int main(int argc, char** argv) { return launcherMain(argc, argv, endInWindow); }
