#include "config/archive_comment.h"

#include "trace/trace.h"
#include "win32/handles.h"
#include "win32/pe_headers.h"

namespace {

const int endRecordSize = 22;
const int searchWindow = endRecordSize + 51200;

bool isEndRecordSignature(const unsigned char* p)
{
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == 0x05 && p[3] == 0x06;
}

// Where the comment ends: a signer appends its certificate table after it,
// so a table that reaches the end of the file is no part of it.
ULONGLONG commentEnd(HANDLE file, ULONGLONG fileSize)
{
    PeHeaders headers;
    if (!readPeHeaders(file, headers) || headers.certificateOffset == 0 || headers.certificateSize == 0)
        return fileSize;
    ULONGLONG tableEnd = static_cast<ULONGLONG>(headers.certificateOffset) + headers.certificateSize;
    if (tableEnd == fileSize) TRACE("config  archive comment ends at the signature, offset %lu", headers.certificateOffset);
    return tableEnd == fileSize ? headers.certificateOffset : fileSize;
}

}  // namespace

TextBuffer readArchiveComment(const char* path)
{
    TextBuffer comment;
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        TRACE("config  archive comment: %s does not open (error %lu)", path, GetLastError());
        return comment;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return comment;
    ULONGLONG end = commentEnd(file.get(), size.QuadPart);
    if (end < endRecordSize) {
        TRACE("config  archive comment: none, the file is too short for a ZIP end record");
        return comment;
    }
    FileHandle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid()) {
        TRACE("config  archive comment: the file cannot be mapped (error %lu)", GetLastError());
        return comment;
    }

    // Only the tail is mapped: a large archive need not fit the address space.
    ULONGLONG windowStart = end > searchWindow ? end - searchWindow : 0;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    ULONGLONG viewStart = windowStart - windowStart % system.dwAllocationGranularity;
    MappedView view(mapping.get(), FILE_MAP_READ, viewStart, static_cast<SIZE_T>(end - viewStart));
    if (!view.bytes()) {
        TRACE("config  archive comment: the file's end cannot be mapped (error %lu)", GetLastError());
        return comment;
    }

    const unsigned char* tail = view.bytes() + (windowStart - viewStart);
    int tailSize = static_cast<int>(end - windowStart);
    for (int position = tailSize - endRecordSize; position >= 0; --position) {
        if (isEndRecordSignature(tail + position)) {
            int start = position + endRecordSize;
            comment.append(reinterpret_cast<const char*>(tail) + start, tailSize - start);
            TRACE("config  archive comment at offset %I64u, %d bytes", windowStart + start, tailSize - start);
            return comment;
        }
    }
    TRACE("config  archive comment: none, no ZIP end record in the file's last %d bytes", tailSize);
    return comment;
}
