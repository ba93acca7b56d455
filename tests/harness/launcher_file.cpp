#include "launcher_file.h"

#include "test_files.h"

#include <cstdint>

namespace {

void put16(std::string& out, uint16_t v) { out += char(v & 0xFF); out += char(v >> 8); }
void put32(std::string& out, uint32_t v) { put16(out, uint16_t(v & 0xFFFF)); put16(out, uint16_t(v >> 16)); }

}  // namespace

std::string zipArchive(const std::string& comment, const std::string& entryName)
{
    const std::string data = "\xCA\xFE\xBA\xBE";
    const uint32_t crc = 0x8A1D3E5Bu;  // not checked by the launcher
    std::string zip;
    put32(zip, 0x04034B50); put16(zip, 10); put16(zip, 0); put16(zip, 0);
    put16(zip, 0); put16(zip, 0); put32(zip, crc);
    put32(zip, uint32_t(data.size())); put32(zip, uint32_t(data.size()));
    put16(zip, uint16_t(entryName.size())); put16(zip, 0);
    zip += entryName + data;

    uint32_t central = uint32_t(zip.size());
    put32(zip, 0x02014B50); put16(zip, 20); put16(zip, 10); put16(zip, 0); put16(zip, 0);
    put16(zip, 0); put16(zip, 0); put32(zip, crc);
    put32(zip, uint32_t(data.size())); put32(zip, uint32_t(data.size()));
    put16(zip, uint16_t(entryName.size())); put16(zip, 0); put16(zip, 0);
    put16(zip, 0); put16(zip, 0); put32(zip, 0); put32(zip, 0);
    zip += entryName;
    uint32_t centralSize = uint32_t(zip.size()) - central;

    put32(zip, 0x06054B50); put16(zip, 0); put16(zip, 0); put16(zip, 1); put16(zip, 1);
    put32(zip, centralSize); put32(zip, central);
    put16(zip, uint16_t(comment.size() > 0xFFFF ? 0xFFFF : comment.size()));
    return zip + comment;
}

void writeLauncherFile(const std::string& path, const std::string& comment)
{
    writeFile(path, readFile(binFolder() + "nuv.exe") + zipArchive(comment));
}
