#include "runtime/class_path.h"

#include "config/expand.h"
#include "config/launch_config.h"

// Interim: the executable and the classpath lines.
TextBuffer LaunchConfig::buildClassPath() const
{
    TextBuffer classPath = getAppPath();
    forEachValue("classpath", collectPathList, &classPath);
    return classPath;
}

void collectArchives(const TextBuffer&, TextBuffer&) {}
