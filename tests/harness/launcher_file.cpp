#include "launcher_file.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

const uint32_t endSignature = 0x06054B50;
const uint32_t centralSignature = 0x02014B50;
const size_t endRecordSize = 22;
// The sizes cover the fixed parts alone; names, extra fields and comments follow them.
const size_t centralHeaderSize = 46;

// ZIP numbers are stored low byte first: 0x1234 is written as 34 12.
void put16(std::string& out, uint16_t v) { out += char(v & 0xFF); out += char(v >> 8); }
void put32(std::string& out, uint32_t v) { put16(out, uint16_t(v & 0xFFFF)); put16(out, uint16_t(v >> 16)); }

// The uint8_t casts keep bytes from 0x80 up from being sign-extended into the higher bits.
uint32_t get16(const std::string& in, size_t at) { return uint8_t(in[at]) | uint8_t(in[at + 1]) << 8; }
uint32_t get32(const std::string& in, size_t at) { return get16(in, at) | get16(in, at + 2) << 16; }
void set32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = char(v >> (8 * i));
}

std::string launcherBytes(const std::string& name) { return readFile(binFolder() + name); }

}  // namespace

std::string zipArchive(const std::string& comment, const std::vector<std::string>& entryNames, size_t base)
{
    const std::string data = "\xCA\xFE\xBA\xBE";
    const uint32_t crc = 0xB51D571Du;  // CRC-32 of the four bytes, so ZIP tools accept the entries
    std::string zip;
    std::string central;
    for (const std::string& name : entryNames) {
        // Must be taken before the local header is appended. With base 1000 and a first name of 14
        // bytes, that entry takes 30 + 14 + 4 = 48 bytes, so the second one starts at 1048.
        uint32_t localOffset = uint32_t(base + zip.size());
        put32(zip, 0x04034B50); put16(zip, 10); put16(zip, 0); put16(zip, 0);
        put16(zip, 0); put16(zip, 0); put32(zip, crc);
        put32(zip, uint32_t(data.size())); put32(zip, uint32_t(data.size()));
        put16(zip, uint16_t(name.size())); put16(zip, 0);
        zip += name + data;

        put32(central, centralSignature); put16(central, 20); put16(central, 10); put16(central, 0);
        put16(central, 0); put16(central, 0); put16(central, 0); put32(central, crc);
        put32(central, uint32_t(data.size())); put32(central, uint32_t(data.size()));
        put16(central, uint16_t(name.size())); put16(central, 0); put16(central, 0);
        put16(central, 0); put16(central, 0); put32(central, 0); put32(central, localOffset);
        central += name;
    }
    uint32_t centralOffset = uint32_t(base + zip.size());
    zip += central;

    uint16_t count = uint16_t(entryNames.size());
    put32(zip, endSignature); put16(zip, 0); put16(zip, 0); put16(zip, count); put16(zip, count);
    put32(zip, uint32_t(central.size())); put32(zip, centralOffset);
    // The length field has 16 bits, so it stops at 65535 while the comment itself is appended
    // whole.
    put16(zip, uint16_t(comment.size() > 0xFFFF ? 0xFFFF : comment.size()));
    return zip + comment;
}

std::string relocatedArchive(const std::string& archive, size_t base, const std::string& comment)
{
    // The search runs backwards from the last place a whole end record fits: for 100 bytes the
    // first position tried is 78. When nothing matches, the final decrement wraps end to
    // size_t(-1), which the next check relies on.
    size_t end = archive.size() >= endRecordSize ? archive.size() - endRecordSize + 1 : 0;
    while (end-- > 0 && get32(archive, end) != endSignature) {}
    if (end == size_t(-1)) {
        ADD_FAILURE() << "not a ZIP archive";
        return archive;
    }
    // Keeps the end record up to its last two bytes, the comment length, which is written anew
    // below.
    std::string moved = archive.substr(0, end + endRecordSize - 2);
    // The central directory ends where the end record begins, which reveals any existing prefix.
    // With end 260, size 60 and stored offset 100, the prefix is 100 bytes, so base 1000 gives a
    // shift of 1100.
    uint32_t centralSize = get32(moved, end + 12), centralOffset = get32(moved, end + 16);
    // Offsets in the archive count from its own first byte, which may lie behind a prefix.
    size_t shift = base + (end - centralSize - centralOffset);
    // Headers vary in length, so the step adds the name, extra and comment lengths at 28, 30 and
    // 32. The field at 42 is the entry's local header offset.
    for (size_t at = end - centralSize; at < end && get32(moved, at) == centralSignature;
         at += centralHeaderSize + get16(moved, at + 28) + get16(moved, at + 30) + get16(moved, at + 32))
        set32(moved, at + 42, uint32_t(get32(moved, at + 42) + shift));
    set32(moved, end + 16, uint32_t(centralOffset + shift));
    put16(moved, uint16_t(comment.size() > 0xFFFF ? 0xFFFF : comment.size()));
    return moved + comment;
}

namespace {

std::string fileBytes(const std::string& launcherName, const std::string& comment, const std::vector<std::string>& entryNames)
{
    std::string launcher = launcherBytes(launcherName);
    return launcher + zipArchive(comment, entryNames, launcher.size());
}

std::string fileBytesWithJar(const std::string& launcherName, const std::string& comment, const std::string& jarPath)
{
    std::string launcher = launcherBytes(launcherName);
    return launcher + relocatedArchive(readFile(jarPath), launcher.size(), comment);
}

}  // namespace

std::string launcherFileBytes(const std::string& comment, const std::vector<std::string>& entryNames)
{
    return fileBytes(builtLauncherName(), comment, entryNames);
}

std::string launcherFileBytesWithJar(const std::string& comment, const std::string& jarPath)
{
    return fileBytesWithJar(builtLauncherName(), comment, jarPath);
}

void writeLauncherFile(const std::string& path, const std::string& comment, const std::vector<std::string>& entryNames)
{
    writeFile(path, launcherFileBytes(comment, entryNames));
}

void writeLauncherFileFrom(const std::string& launcherPath, const std::string& path, const std::string& comment)
{
    std::string launcher = readFile(launcherPath);
    writeFile(path, launcher + zipArchive(comment, {"app/Main.class"}, launcher.size()));
}

void writeLauncherFileWithJar(const std::string& path, const std::string& comment, const std::string& jarPath)
{
    writeFile(path, launcherFileBytesWithJar(comment, jarPath));
}

void writeConsoleLauncherFile(const std::string& path, const std::string& comment,
                              const std::vector<std::string>& entryNames)
{
    writeFile(path, fileBytes(builtConsoleLauncherName(), comment, entryNames));
}

void writeConsoleLauncherFileWithJar(const std::string& path, const std::string& comment, const std::string& jarPath)
{
    writeFile(path, fileBytesWithJar(builtConsoleLauncherName(), comment, jarPath));
}

std::string withSecurityDirectory(std::string image, uint32_t offset, uint32_t size)
{
    // The data directories start 96 (PE32) or 112 (PE32+) bytes into the optional header,
    // which follows the 4-byte signature and the 20-byte file header and opens with its magic.
    size_t optional = get32(image, 0x3C) + 24;
    bool plus = get16(image, optional) == 0x20B;
    size_t entry = optional + (plus ? 112 : 96) + 4 * 8;
    set32(image, entry, offset);
    set32(image, entry + 4, size);
    return image;
}

std::string certificateTable(size_t size)
{
    std::string table;
    put32(table, uint32_t(size));
    put16(table, 0x0200);
    put16(table, 2);
    for (size_t i = 0; table.size() < size; ++i) table += char("0\x82\x05\xC8\x06\x09*\x86H"[i % 9]);
    return table;
}

std::string signedFile(const std::string& file, const std::string& table)
{
    std::string padded = file + std::string((8 - file.size() % 8) % 8, '\0');
    return withSecurityDirectory(padded, uint32_t(padded.size()), uint32_t(table.size())) + table;
}
