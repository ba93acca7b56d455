/*
 * Lists the entry names of an archive by walking its central directory. findArchive searches
 * backwards for the end record and derives the archive's place in the file; the loop then steps
 * from header to header and checks lengths before using them. Names are kept only if the walk ends
 * exactly at the end record.
 */
#include "zip_directory.h"

#include <cstdint>

namespace {

const uint32_t endSignature = 0x06054B50;
const uint32_t centralSignature = 0x02014B50;
const uint32_t localSignature = 0x04034B50;
const size_t endRecordSize = 22;
const size_t centralHeaderSize = 46;
const size_t localHeaderSize = 30;
const size_t maxCommentSize = 0xFFFF;

uint32_t read16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t read32(const unsigned char* p) { return read16(p) | (read16(p + 2) << 16); }

struct Archive {
    size_t start;         // the archive's first byte in the file
    size_t centralStart;  // in the file
    size_t centralEnd;    // where the end record begins
    uint32_t entryCount;
};

// The end record nearest the end of the file whose central directory lies before it. The comment
// may be longer than its length field says, so that field is not consulted.
bool findArchive(const unsigned char* bytes, size_t size, Archive& archive)
{
    if (size < endRecordSize) return false;
    size_t last = size - endRecordSize;
    size_t first = last > maxCommentSize ? last - maxCommentSize : 0;
    // Tests position before decreasing it, so the unsigned index can reach 0 without wrapping.
    for (size_t position = last + 1; position-- > first;) {
        const unsigned char* record = bytes + position;
        if (read32(record) != endSignature) continue;
        size_t centralSize = read32(record + 12);
        size_t centralOffset = read32(record + 16);
        // Subtracts only after comparing, so that neither difference can wrap. A record that fails
        // is skipped and the search goes on towards the front.
        if (centralSize > position || centralOffset > position - centralSize) continue;
        archive.centralEnd = position;
        archive.centralStart = position - centralSize;
        // With 5000 bytes in front, a record at 5108, size 60 and offset 48: the directory starts
        // at 5048 and the archive at 5000.
        archive.start = archive.centralStart - centralOffset;
        archive.entryCount = read16(record + 10);
        return true;
    }
    return false;
}

bool hasLocalHeader(const unsigned char* bytes, const Archive& archive, size_t localOffset)
{
    // Local headers must lie wholly before the central directory.
    size_t localRoom = archive.centralStart - archive.start;
    if (localOffset > localRoom || localRoom - localOffset < localHeaderSize) return false;
    return read32(bytes + archive.start + localOffset) == localSignature;
}

}  // namespace

bool readZipEntryNames(const unsigned char* bytes, size_t size, std::set<std::string>& names)
{
    names.clear();
    Archive archive;
    if (!findArchive(bytes, size, archive)) return false;
    uint32_t count = 0;
    size_t position = archive.centralStart;
    while (position < archive.centralEnd) {
        const unsigned char* header = bytes + position;
        size_t room = archive.centralEnd - position;
        if (room < centralHeaderSize || read32(header) != centralSignature) break;
        size_t nameLength = read16(header + 28);
        size_t headerSize = centralHeaderSize + nameLength + read16(header + 30) + read16(header + 32);
        if (headerSize > room || !hasLocalHeader(bytes, archive, read32(header + 42))) break;
        names.insert(std::string(reinterpret_cast<const char*>(header + centralHeaderSize), nameLength));
        position += headerSize;
        ++count;
    }
    // One damaged header discards the names already collected.
    if (position != archive.centralEnd || count != archive.entryCount) {
        names.clear();
        return false;
    }
    return true;
}
