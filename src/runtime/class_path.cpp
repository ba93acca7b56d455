/*
 * Assembles the class path in order of precedence, since Java takes a class from the first entry
 * that holds it: application path, configured entries, environment variables, then archives below
 * the libs folders.
 */
#include "runtime/class_path.h"

#include "config/app_paths.h"
#include "config/environment.h"
#include "config/expand.h"
#include "config/launch_config.h"
#include "text/string_list.h"

TextBuffer LaunchConfig::buildClassPath() const
{
    TextBuffer classPath = getAppPath();
    TextBuffer pieces;
    forEachValue("classpath", collectPathList, &pieces);
    classPath.append(pieces);

    static const char* const variables[] = {"CLASSPATH", "CLASS_PATH"};
    TextBuffer value;
    for (const char* variable : variables) {
        if (!readEnvironment(variable, value)) continue;
        classPath.append(';');
        classPath.append(value);
    }

    StringList folders;
    forEachValue("libs", collectValue, &folders);
    // A failed list marks the returned text as failed too.
    if (folders.failed()) classPath.fail();
    for (int i = 0; i < folders.count(); ++i) {
        TextBuffer archives;
        collectArchives(resolveAppPath(folders.at(i)), archives);
        // No separator here: collectArchives puts ";" before each path.
        classPath.append(archives);
    }
    return classPath;
}
