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

TEST(LibraryMachine, OnlyPeImagesForAnotherMachineAreForeign)
{
    std::string folder = scratchFolder("library_machine");
    // Images of the launcher's own machine and of the other one.
    std::string own = readFile(stubJvmPath());
    std::string other = readFile(foreignMachineJvmPath());
    ASSERT_GT(own.size(), 0x40u);
    ASSERT_GT(other.size(), 0x40u);
    makeFolders(folder + "a folder");

    struct Case {
        const char* name;
        std::string bytes;  // the file's bytes; "-" for no file
        bool foreign;
    };
    const Case cases[] = {
        {"library of the other machine", other, true},
        {"stand-in runtime", own, false},
        {"ARM64 machine", withMachine(own, 0xAA64), true},
        {"x86 machine", withMachine(own, 0x014C), launcherIs64Bit},
        {"x86-64 machine", withMachine(own, 0x8664), !launcherIs64Bit},
        {"own machine in the other's image", withMachine(other, launcherMachine), false},
        {"text", "stand-in runtime", false},
        {"empty", "", false},
        {"DOS header cut short", other.substr(0, 0x30), false},
        {"PE header beyond the end", withNewHeaderAt(other, static_cast<unsigned>(other.size())), false},
        {"PE header offset negative", withNewHeaderAt(other, 0x80000000u), false},
        {"no PE signature", withNewHeaderAt(other, 0), false},
        {"missing", "-", false},
    };
    for (const Case& c : cases) {
        std::string path = folder + c.name + ".dll";
        if (c.bytes != "-") writeFile(path, c.bytes);
        EXPECT_EQ(isForeignMachineLibrary(path.c_str()), c.foreign) << c.name;
    }
    EXPECT_FALSE(isForeignMachineLibrary((folder + "a folder").c_str())) << "a folder";
    EXPECT_FALSE(isForeignMachineLibrary("")) << "empty path";
}

}  // namespace
