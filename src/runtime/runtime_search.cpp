#include "config/app_paths.h"
#include "config/expand.h"
#include "config/launch_config.h"

// Interim: the configured jvmdll only.
TextBuffer LaunchConfig::findRuntimeLibrary() const
{
    TextBuffer configured = expandEnvironment(getValue("jvmdll"));
    if (configured.empty()) return configured;
    TextBuffer resolved = resolveAppPath(configured);
    return fileExists(resolved.c_str()) ? resolved : TextBuffer();
}

TextBuffer LaunchConfig::searchRuntimeHomes() const { return TextBuffer(); }
