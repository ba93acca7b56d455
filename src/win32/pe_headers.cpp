/*
 * Reads from an open file the machine a PE image is built for and where its certificate table
 * lies, without loading the image. readPeHeaders goes from the DOS header to the PE signature and
 * file header, then passes the optional header's declared size to readCertificateTable. An
 * unusable optional header leaves the certificate fields 0 but does not make the call fail. Reads
 * seek from the file's start, so the caller's file position is not kept.
 */
#include "win32/pe_headers.h"

#include <cstddef>
#include <cstring>

namespace {

const LONG dosHeaderSize = 64;
const LONG newHeaderOffsetField = 0x3C;
// "PE\0\0" and the file header, which starts with the machine.
const int signatureSize = 4;
const int fileHeaderSize = 20;
const int optionalHeaderSizeField = 16;
const int securityDirectory = 4;
const int directoryEntrySize = 8;

bool readAt(HANDLE file, LONG offset, void* bytes, DWORD count)
{
    if (SetFilePointer(file, offset, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return false;
    DWORD read = 0;
    // ReadFile also succeeds when the file ends early, so the count is compared too.
    return ReadFile(file, bytes, count, &read, nullptr) && read == count;
}

// Low byte first: the bytes 64 86 give 0x8664.
WORD wordAt(const unsigned char* bytes) { return static_cast<WORD>(bytes[0] | bytes[1] << 8); }

DWORD dwordAt(const unsigned char* bytes)
{
    DWORD value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The optional header's layout differs only in where its directories start.
void readCertificateTable(HANDLE file, LONG optionalHeader, WORD optionalHeaderSize, PeHeaders& headers)
{
    unsigned char optional[IMAGE_SIZEOF_NT_OPTIONAL64_HEADER];
    DWORD count = optionalHeaderSize < sizeof optional ? optionalHeaderSize : sizeof optional;
    if (count < 2 || !readAt(file, optionalHeader, optional, count)) return;
    WORD magic = wordAt(optional);
    DWORD countField, directories;
    if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        countField = offsetof(IMAGE_OPTIONAL_HEADER32, NumberOfRvaAndSizes);
        directories = offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
    } else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        countField = offsetof(IMAGE_OPTIONAL_HEADER64, NumberOfRvaAndSizes);
        directories = offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory);
    } else {
        return;
    }
    // For a 32-bit image the directories start at 96, so the entry is at 96 + 4 * 8 = 128 and
    // needs 136 bytes of header.
    DWORD entry = directories + securityDirectory * directoryEntrySize;
    // Index 4 exists only if the header declares at least five directories.
    if (count < entry + directoryEntrySize || dwordAt(optional + countField) <= securityDirectory) return;
    headers.certificateOffset = dwordAt(optional + entry);
    headers.certificateSize = dwordAt(optional + entry + 4);
}

}  // namespace

bool readPeHeaders(HANDLE file, PeHeaders& headers)
{
    // Cleared first, so a failed call leaves no values of an earlier file.
    headers = PeHeaders();
    unsigned char dos[dosHeaderSize];
    if (!readAt(file, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return false;
    LONG newHeader = static_cast<LONG>(dwordAt(dos + newHeaderOffsetField));
    unsigned char header[signatureSize + fileHeaderSize];
    if (newHeader < 0 || !readAt(file, newHeader, header, sizeof header)) return false;
    if (header[0] != 'P' || header[1] != 'E' || header[2] != 0 || header[3] != 0) return false;
    headers.machine = wordAt(header + signatureSize);
    WORD optionalHeaderSize = wordAt(header + signatureSize + optionalHeaderSizeField);
    readCertificateTable(file, newHeader + static_cast<LONG>(sizeof header), optionalHeaderSize, headers);
    return true;
}
