#include "launch/error_report.h"

// Interim placeholder until the report is written.
bool loadResourceString(int, TextBuffer& out, HMODULE) { out.clear(); return false; }
void showLaunchError(LaunchError, int, int, int, int) {}
