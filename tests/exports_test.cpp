#include "test_files.h"
#include "win32/machine.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Native {
    const char* name;
    int argumentBytes;  // on x86, for the stdcall decoration
};

// The JNI natives of com.kestovan.nuv; nothing else may be exported.
const Native natives[] = {
    {"Java_com_kestovan_nuv_SplashScreen_nativeGetSplashScreen", 8},
    {"Java_com_kestovan_nuv_SplashScreen_nativeAutoClose", 12},
    {"Java_com_kestovan_nuv_SplashScreen_nativeClose", 8},
    {"Java_com_kestovan_nuv_SystemTray_init", 28},
    {"Java_com_kestovan_nuv_SystemTray_Change", 28},
    {"Java_com_kestovan_nuv_SystemTray_Show", 8},
    {"Java_com_kestovan_nuv_SystemTray_Hide", 8},
    {"Java_com_kestovan_nuv_SystemTray_finalize", 8},
    {"Java_com_kestovan_nuv_SystemTray_setSystemTrayCallback", 12},
    {"Java_com_kestovan_nuv_SystemTrayMenu_init", 8},
    {"Java_com_kestovan_nuv_SystemTrayMenu_Append__Ljava_lang_String_2I", 16},
    {"Java_com_kestovan_nuv_SystemTrayMenu_Append__Ljava_lang_String_2Lcom_kestovan_nuv_SystemTrayMenu_2", 16},
    {"Java_com_kestovan_nuv_SystemTrayMenu_AppendSeparator", 8},
    {"Java_com_kestovan_nuv_SystemTrayMenu_Popup", 8},
    {"Java_com_kestovan_nuv_SystemTrayMenu_finalize", 8},
};

// The names a VM of the launcher's machine looks up first: decorated as stdcall on x86
// ("_NAME@BYTES"), plain on x86-64, which has no decoration.
std::vector<std::string> expectedExports()
{
    std::vector<std::string> names;
    for (const Native& native : natives)
        names.push_back(launcherIs64Bit ? std::string(native.name)
                                        : "_" + std::string(native.name) + "@" + std::to_string(native.argumentBytes));
    std::sort(names.begin(), names.end());
    return names;
}

// Libraries every Windows installation has; the C and C++ runtimes are linked in.
const char* const systemLibraries[] = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "advapi32.dll", "imm32.dll",
    "msvcrt.dll", "comctl32.dll", "ole32.dll", "oleaut32.dll",
};

// Reads a PE image of the test program's own kind (PE32 on x86, PE32+ on x86-64) from its file
// bytes; every access is bounds-checked, so a damaged file fails the test instead of crashing it.
class PeImage {
public:
    explicit PeImage(std::string bytes) : bytes_(std::move(bytes))
    {
        const auto* dos = at<IMAGE_DOS_HEADER>(0);
        if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return;
        headers_ = at<IMAGE_NT_HEADERS>(dos->e_lfanew);
        if (!headers_ || headers_->Signature != IMAGE_NT_SIGNATURE ||
            headers_->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
            headers_ = nullptr;
            return;
        }
        size_t sectionStart = dos->e_lfanew + offsetof(IMAGE_NT_HEADERS, OptionalHeader) +
                              headers_->FileHeader.SizeOfOptionalHeader;
        for (int i = 0; i < headers_->FileHeader.NumberOfSections; ++i) {
            const auto* section = at<IMAGE_SECTION_HEADER>(sectionStart + i * sizeof(IMAGE_SECTION_HEADER));
            if (section) sections_.push_back(*section);
        }
    }

    const IMAGE_NT_HEADERS* headers() const { return headers_; }

    std::vector<std::string> exportNames() const
    {
        std::vector<std::string> names;
        const auto* directory = atRva<IMAGE_EXPORT_DIRECTORY>(dataDirectory(IMAGE_DIRECTORY_ENTRY_EXPORT));
        if (!directory) return names;
        for (DWORD i = 0; i < directory->NumberOfNames; ++i) {
            // AddressOfNames leads to an array of addresses, so a name takes two steps: read the
            // i-th address, then the string it points to.
            const DWORD* name = atRva<DWORD>(directory->AddressOfNames + i * sizeof(DWORD));
            names.push_back(name ? stringAt(*name) : "<name outside the image>");
        }
        return names;
    }

    std::vector<std::string> importedLibraries() const
    {
        std::vector<std::string> names;
        DWORD rva = dataDirectory(IMAGE_DIRECTORY_ENTRY_IMPORT);
        if (!rva) return names;
        for (;; rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* import = atRva<IMAGE_IMPORT_DESCRIPTOR>(rva);
            if (!import) {
                names.push_back("<import table outside the image>");
                break;
            }
            // The table has no count; a descriptor without a name ends it.
            if (!import->Name) break;
            names.push_back(stringAt(import->Name));
        }
        return names;
    }

private:
    template <class T> const T* at(size_t offset) const
    {
        // The first test keeps the subtraction from wrapping, and offset + sizeof(T), which could
        // overflow, is never formed. In a 100-byte file a 20-byte structure fits at offset 80 but
        // not at 81.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return nullptr;
        return reinterpret_cast<const T*>(bytes_.data() + offset);
    }

    // File offset of an address in the loaded image, or npos.
    size_t fileOffset(DWORD rva) const
    {
        for (const IMAGE_SECTION_HEADER& section : sections_) {
            // An address is moved from its place in memory to its place in the file. For a section
            // at 0x1000 with raw data at 0x400, address 0x1010 gives 0x410.
            DWORD size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size)
                return section.PointerToRawData + (rva - section.VirtualAddress);
        }
        return std::string::npos;
    }

    template <class T> const T* atRva(DWORD rva) const
    {
        // Zero is how dataDirectory reports an absent table, so it gives null, as does an address
        // in no section.
        size_t offset = rva ? fileOffset(rva) : std::string::npos;
        return offset == std::string::npos ? nullptr : at<T>(offset);
    }

    std::string stringAt(DWORD rva) const
    {
        size_t offset = fileOffset(rva);
        // npos is the largest size_t, so this one comparison also catches an address that no
        // section covers.
        if (offset >= bytes_.size()) return "<string outside the image>";
        size_t end = bytes_.find('\0', offset);
        return end == std::string::npos ? "<unterminated string>" : bytes_.substr(offset, end - offset);
    }

    DWORD dataDirectory(int entry) const
    {
        // An image may declare fewer directory entries than the structure has room for; those past
        // its count are treated as absent.
        if (!headers_ || headers_->OptionalHeader.NumberOfRvaAndSizes <= static_cast<DWORD>(entry)) return 0;
        return headers_->OptionalHeader.DataDirectory[entry].VirtualAddress;
    }

    std::string bytes_;
    const IMAGE_NT_HEADERS* headers_ = nullptr;
    std::vector<IMAGE_SECTION_HEADER> sections_;
};

template <size_t n> bool contains(const char* const (&names)[n], const std::string& name)
{
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* entry) { return lstrcmpiA(entry, name.c_str()) == 0; });
}

class LauncherImage : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(image.headers()) << "not a PE image of this machine: " << builtLauncherPath(); }
    PeImage image{readFile(builtLauncherPath())};
};

}  // namespace

TEST_F(LauncherImage, IsAGuiProgramForItsMachine)
{
    EXPECT_EQ(image.headers()->FileHeader.Machine, launcherMachine);
    EXPECT_EQ(image.headers()->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

TEST_F(LauncherImage, ExportsExactlyTheJavaNatives)
{
    std::vector<std::string> names = image.exportNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expectedExports());
}

TEST_F(LauncherImage, ImportsOnlySystemLibraries)
{
    std::vector<std::string> libraries = image.importedLibraries();
    EXPECT_FALSE(libraries.empty());
    for (const std::string& library : libraries)
        EXPECT_TRUE(contains(systemLibraries, library)) << "imports " << library;
}
