/*
 * Tells from a file's headers which machine it was built for, without loading it. The DOS header
 * holds the offset of the PE header, and readAt fetches both pieces.
 */
#include "runtime/library_machine.h"

#include "win32/handles.h"

#include <windows.h>

#include <cstring>

namespace {

const LONG dosHeaderSize = 64;
const LONG newHeaderOffsetField = 0x3C;

bool readAt(const FileHandle& file, LONG offset, void* bytes, DWORD count)
{
    if (SetFilePointer(file.get(), offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    DWORD read = 0;
    // Reading past the end succeeds with fewer bytes, so the count is compared too; a truncated
    // file counts as a failure.
    return ReadFile(file.get(), bytes, count, &read, nullptr) && read == count;
}

}  // namespace

bool isForeignMachineLibrary(const char* path)
{
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    unsigned char dos[dosHeaderSize];
    if (!readAt(file, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
    LONG newHeader;
    // Copied rather than cast, as a byte buffer need not be aligned for a LONG.
    memcpy(&newHeader, dos + newHeaderOffsetField, sizeof newHeader);
    // The signature "PE\0\0", then the file header, which starts with the machine.
    unsigned char signature[6];
    if (newHeader < 0 || !readAt(file, newHeader, signature, sizeof signature)) return false;
    if (signature[0] != 'P' || signature[1] != 'E' || signature[2] != 0 || signature[3] != 0) return false;
    WORD machine;
    // The machine is the two bytes right after the four-byte signature.
    memcpy(&machine, signature + 4, sizeof machine);
    return machine != IMAGE_FILE_MACHINE_I386;
}
