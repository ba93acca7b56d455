// The stub's size and what it imports, read from its PE headers.
#include "bench_rows.h"

#include <cstdint>
#include <cstring>

namespace {

// Works on the file as stored on disk, not as the loader maps it, so each address in the headers
// has to go through fileOffset first. It only refers to the bytes, which must outlive it.
struct Image {
    const std::string& bytes;

    // Null when a T at this offset would run past the end of the bytes, which is how the callers
    // notice a truncated file.
    template <typename T>
    const T* at(size_t offset) const
    {
        return offset + sizeof(T) <= bytes.size() ? reinterpret_cast<const T*>(bytes.data() + offset) : nullptr;
    }

    // The file offset of a relative virtual address, or 0.
    size_t fileOffset(const IMAGE_NT_HEADERS32& nt, uint32_t rva) const
    {
        // Found by pointer difference, so nt must point into bytes itself and not at a copy of the
        // header.
        size_t sections = reinterpret_cast<const char*>(IMAGE_FIRST_SECTION(&nt)) - bytes.data();
        for (int i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
            auto section = at<IMAGE_SECTION_HEADER>(sections + i * sizeof(IMAGE_SECTION_HEADER));
            // With VirtualAddress 0x2000 and PointerToRawData 0x800, rva 0x2010 gives 0x10 + 0x800
            // = 0x810.
            if (section && rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize)
                return rva - section->VirtualAddress + section->PointerToRawData;
        }
        // Zero can mean "in no section" because the DOS header occupies the start of the file.
        return 0;
    }
};

// "KERNEL32.dll (45), USER32.dll (20)": each imported DLL with its number of functions.
std::string importList(const std::string& bytes)
{
    Image image{bytes};
    auto dos = image.at<IMAGE_DOS_HEADER>(0);
    auto nt = dos ? image.at<IMAGE_NT_HEADERS32>(dos->e_lfanew) : nullptr;
    if (!nt || nt->Signature != IMAGE_NT_SIGNATURE) return "not a PE file";
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    std::string list;
    int functions = 0;
    for (size_t at = image.fileOffset(*nt, directory.VirtualAddress); at; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        auto import = image.at<IMAGE_IMPORT_DESCRIPTOR>(at);
        // The descriptor array has no count; an entry without a name ends it.
        if (!import || !import->Name) break;
        size_t name = image.fileOffset(*nt, import->Name);
        int count = 0;
        // Either table lists the imported functions in the file; the second serves images that
        // leave the first one out.
        uint32_t thunks = import->OriginalFirstThunk ? import->OriginalFirstThunk : import->FirstThunk;
        for (size_t thunk = image.fileOffset(*nt, thunks); thunk && image.at<uint32_t>(thunk) && *image.at<uint32_t>(thunk);
             thunk += 4)
            ++count;
        functions += count;
        if (!list.empty()) list += ", ";
        list += std::string(bytes.c_str() + name) + " (" + std::to_string(count) + ")";
    }
    return std::to_string(functions) + " functions: " + list;
}

}  // namespace

void sizeRows(const BenchSetup& setup)
{
    std::string stub = readFileBytes(setup.bin + "nuv.exe");
    Row size("stub size (nuv.exe)");
    size.figures = false;
    size.note = std::to_string(stub.size()) + " bytes";
    printRow(size);
    // user32, gdi32 and imm32 are delay-loaded: bound on the first call, they are not listed.
    Row imports("stub imports at load");
    imports.figures = false;
    imports.note = importList(stub);
    printRow(imports);
}
