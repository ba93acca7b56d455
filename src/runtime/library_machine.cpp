#include "runtime/library_machine.h"

#include "win32/handles.h"
#include "win32/machine.h"
#include "win32/pe_headers.h"

bool isForeignMachineLibrary(const char* path)
{
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    PeHeaders headers;
    return file.valid() && readPeHeaders(file.get(), headers) && headers.machine != launcherMachine;
}
