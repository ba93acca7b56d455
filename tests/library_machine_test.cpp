#include "runtime/library_machine.h"
#include "win32/machine.h"

#include "foreign_jvm.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The bytes of `image` with the file header's machine replaced.
std::string withMachine(std::string image, unsigned short machine)
{
    // The four bytes at 0x3C hold the PE header's offset. The machine is the little-endian word
    // after the four-byte signature there, so 0xAA64 is stored as 64 AA.
    unsigned newHeader;
    std::memcpy(&newHeader, image.data() + 0x3C, sizeof newHeader);
    image[newHeader + 4] = static_cast<char>(machine & 0xFF);
    image[newHeader + 5] = static_cast<char>(machine >> 8);
    return image;
}

std::string withNewHeaderAt(std::string image, unsigned offset)
{
    std::memcpy(&image[0x3C], &offset, sizeof offset);
    return image;
}

TEST(LibraryMachine, OnePeImageForAnotherMachineIsForeignAndOnlyAMissingFileIsAbsent)
{
    std::string folder = scratchFolder("library_machine");
    // Images of the launcher's own machine and of the other one.
    std::string own = readFile(stubJvmPath());
    std::string other = readFile(foreignMachineJvmPath());
    ASSERT_GT(own.size(), 0x40u);
    ASSERT_GT(other.size(), 0x40u);
    makeFolders(folder + "a folder");

    const LibraryKind foreign = LibraryKind::ForeignMachine, loading = LibraryKind::ForLoading;
    const LibraryKind ifOn64Bit = launcherIs64Bit ? foreign : loading, ifOn32Bit = launcherIs64Bit ? loading : foreign;
    struct Case {
        const char* name;
        std::string bytes;  // the file's bytes; "-" for no file
        LibraryKind kind;
    };
    const Case cases[] = {
        {"library of the other machine", other, foreign},
        {"stand-in runtime", own, loading},
        {"ARM64 machine", withMachine(own, 0xAA64), foreign},
        {"x86 machine", withMachine(own, 0x014C), ifOn64Bit},
        {"x86-64 machine", withMachine(own, 0x8664), ifOn32Bit},
        {"own machine in the other's image", withMachine(other, launcherMachine), loading},
        {"text", "stand-in runtime", loading},
        {"empty", "", loading},
        {"DOS header cut short", other.substr(0, 0x30), loading},
        {"PE header beyond the end", withNewHeaderAt(other, static_cast<unsigned>(other.size())), loading},
        {"PE header offset negative", withNewHeaderAt(other, 0x80000000u), loading},
        {"no PE signature", withNewHeaderAt(other, 0), loading},
        {"missing", "-", LibraryKind::Absent},
    };
    for (const Case& c : cases) {
        std::string path = folder + c.name + ".dll";
        if (c.bytes != "-") writeFile(path, c.bytes);
        EXPECT_EQ(judgeLibrary(path.c_str()), c.kind) << c.name;
    }
    EXPECT_EQ(judgeLibrary((folder + "a folder").c_str()), loading) << "a folder";
    EXPECT_EQ(judgeLibrary((folder + "no folder\\jvm.dll").c_str()), LibraryKind::Absent) << "in a missing folder";
    EXPECT_EQ(judgeLibrary(""), LibraryKind::Absent) << "empty path";

    // Held open by another program that shares nothing: something is there.
    std::string held = folder + "held.dll";
    writeFile(held, own);
    HANDLE exclusive = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_EQ(judgeLibrary(held.c_str()), loading) << "held open";
    CloseHandle(exclusive);
}

}  // namespace
