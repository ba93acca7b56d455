#pragma once
#include <windows.h>

// The machine `path` is built for; false when it does not read as a PE image.
bool readLibraryMachine(const char* path, WORD& machine);

enum class LibraryKind {
    Absent,          // no file there
    ForeignMachine,  // a PE image for a machine other than the launcher's own: never loadable here
    ForLoading,      // anything else (a folder, a file that is no PE image or does not open): loading decides
};

// What `path` holds for the runtime search, told from a single open of it.
LibraryKind judgeLibrary(const char* path);
