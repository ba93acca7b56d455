/*
 * Checks isForeignMachineLibrary against a 32-bit and a 64-bit DLL image, patched copies of them,
 * and files that are no PE image. Cases are written to a scratch folder and asked about by path.
 * Just a well-formed PE image naming a machine other than x86 is foreign; broken, missing and
 * folder paths are not.
 */
#include "runtime/library_machine.h"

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

TEST(LibraryMachine, OnlyPeImagesForAnotherMachineAreForeign)
{
    std::string folder = scratchFolder("library_machine");
    std::string image32 = readFile(stubJvmPath());
    std::string image64 = readFile(foreignMachineJvmPath());
    ASSERT_GT(image32.size(), 0x40u);
    ASSERT_GT(image64.size(), 0x40u);
    makeFolders(folder + "a folder");

    struct Case {
        const char* name;
        std::string bytes;  // the file's bytes; "-" for no file
        bool foreign;
    };
    // The image size as offset points just past the last byte, 0x80000000 is negative when read as
    // signed, and offset 0 lands on the DOS header's "MZ" instead of "PE".
    const Case cases[] = {
        {"x86-64 library", image64, true},
        {"x86 stand-in runtime", image32, false},
        {"ARM64 machine", withMachine(image32, 0xAA64), true},
        {"x86 machine in a 64-bit image", withMachine(image64, 0x014C), false},
        {"text", "stand-in runtime", false},
        {"empty", "", false},
        {"DOS header cut short", image64.substr(0, 0x30), false},
        {"PE header beyond the end", withNewHeaderAt(image64, static_cast<unsigned>(image64.size())), false},
        {"PE header offset negative", withNewHeaderAt(image64, 0x80000000u), false},
        {"no PE signature", withNewHeaderAt(image64, 0), false},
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
