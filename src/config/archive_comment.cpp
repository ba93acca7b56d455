#include "config/archive_comment.h"

#include "win32/handles.h"

namespace {

const int endRecordSize = 22;
const int searchWindow = endRecordSize + 51200;

bool isEndRecordSignature(const unsigned char* p)
{
    return p[0] == 0x50 && p[1] == 0x4B && p[2] == 0x05 && p[3] == 0x06;
}

}  // namespace

TextBuffer readArchiveComment(const char* path)
{
    TextBuffer comment;
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return comment;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < endRecordSize) return comment;
    // A 32-bit process cannot map more than 2 GB; such a file carries no comment we can read.
    if (size.QuadPart > 0x7FFFFFFF) return comment;
    FileHandle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid()) return comment;
    MappedView view(mapping.get(), FILE_MAP_READ);
    if (!view.bytes()) return comment;

    long fileSize = static_cast<long>(size.QuadPart);
    long windowStart = fileSize > searchWindow ? fileSize - searchWindow : 0;
    for (long position = fileSize - endRecordSize; position >= windowStart; --position) {
        if (isEndRecordSignature(view.bytes() + position)) {
            long start = position + endRecordSize;
            comment.append(reinterpret_cast<const char*>(view.bytes()) + start, static_cast<int>(fileSize - start));
            break;
        }
    }
    return comment;
}
