#pragma once
#include <windows.h>

// The machine `path` is built for; false when it does not read as a PE image.
bool readLibraryMachine(const char* path, WORD& machine);


// True when `path` is a PE image built for a machine other than the launcher's own, a
// library this process can never load. A file that does not read as a PE image
// (or a folder, or nothing at all) is not judged here: loading it decides.
bool isForeignMachineLibrary(const char* path);
