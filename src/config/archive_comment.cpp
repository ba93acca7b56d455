#include "config/archive_comment.h"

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
    return tableEnd == fileSize ? headers.certificateOffset : fileSize;
}

}  // namespace

TextBuffer readArchiveComment(const char* path)
{
    TextBuffer comment;
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return comment;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return comment;
    ULONGLONG end = commentEnd(file.get(), size.QuadPart);
    if (end < endRecordSize) return comment;
    FileHandle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid()) return comment;

    // Only the tail is mapped: a large archive need not fit the address space.
    ULONGLONG windowStart = end > searchWindow ? end - searchWindow : 0;
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    ULONGLONG viewStart = windowStart - windowStart % system.dwAllocationGranularity;
    MappedView view(mapping.get(), FILE_MAP_READ, viewStart, static_cast<SIZE_T>(end - viewStart));
    if (!view.bytes()) return comment;

    const unsigned char* tail = view.bytes() + (windowStart - viewStart);
    int tailSize = static_cast<int>(end - windowStart);
    for (int position = tailSize - endRecordSize; position >= 0; --position) {
        if (isEndRecordSignature(tail + position)) {
            int start = position + endRecordSize;
            comment.append(reinterpret_cast<const char*>(tail) + start, tailSize - start);
            break;
        }
    }
    return comment;
}
