#include "launcher_file.h"

#include "test_files.h"

#include <cstdint>

namespace {

void put16(std::string& out, uint16_t v) { out += char(v & 0xFF); out += char(v >> 8); }
void put32(std::string& out, uint32_t v) { put16(out, uint16_t(v & 0xFFFF)); put16(out, uint16_t(v >> 16)); }

}  // namespace

std::string zipArchive(const std::string& comment, const std::vector<std::string>& entryNames)
{
    const std::string data = "\xCA\xFE\xBA\xBE";
    const uint32_t crc = 0x8A1D3E5Bu;  // not checked by the launcher
    std::string zip;
    std::string central;
    for (const std::string& name : entryNames) {
        uint32_t localOffset = uint32_t(zip.size());
        put32(zip, 0x04034B50); put16(zip, 10); put16(zip, 0); put16(zip, 0);
        put16(zip, 0); put16(zip, 0); put32(zip, crc);
        put32(zip, uint32_t(data.size())); put32(zip, uint32_t(data.size()));
        put16(zip, uint16_t(name.size())); put16(zip, 0);
        zip += name + data;

        put32(central, 0x02014B50); put16(central, 20); put16(central, 10); put16(central, 0); put16(central, 0);
        put16(central, 0); put16(central, 0); put32(central, crc);
        put32(central, uint32_t(data.size())); put32(central, uint32_t(data.size()));
        put16(central, uint16_t(name.size())); put16(central, 0); put16(central, 0);
        put16(central, 0); put16(central, 0); put32(central, 0); put32(central, localOffset);
        central += name;
    }
    uint32_t centralOffset = uint32_t(zip.size());
    zip += central;

    uint16_t count = uint16_t(entryNames.size());
    put32(zip, 0x06054B50); put16(zip, 0); put16(zip, 0); put16(zip, count); put16(zip, count);
    put32(zip, uint32_t(central.size())); put32(zip, centralOffset);
    put16(zip, uint16_t(comment.size() > 0xFFFF ? 0xFFFF : comment.size()));
    return zip + comment;
}

void writeLauncherFile(const std::string& path, const std::string& comment, const std::vector<std::string>& entryNames)
{
    writeFile(path, readFile(binFolder() + "nuv.exe") + zipArchive(comment, entryNames));
}
