#include "runtime/library_machine.h"

#include "trace/launch_facts.h"
#include "trace/trace.h"
#include "win32/handles.h"
#include "win32/machine.h"
#include "win32/pe_headers.h"

bool readLibraryMachine(const char* path, WORD& machine)
{
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    PeHeaders headers;
    if (!file.valid() || !readPeHeaders(file.get(), headers)) return false;
    machine = headers.machine;
    return true;
}

bool isForeignMachineLibrary(const char* path)
{
    WORD machine = 0;
    bool image = readLibraryMachine(path, machine);
    if (image) TRACE("runtime %c  %s: built for %s", tracedSource, path, machineName(machine));
    else TRACE("runtime %c  %s: not read as a PE image, loading decides", tracedSource, path);
    return image && machine != launcherMachine;
}
