"""Reads a Windows image with pefile and prints what the packing tests compare:
the consistency of its headers, then one line per resource.

  pe_check.py FILE
"""
import hashlib
import sys

import pefile


def align(value, alignment):
    return (value + alignment - 1) // alignment * alignment


def main(path):
    pe = pefile.PE(path)
    header = pe.OPTIONAL_HEADER
    print("warnings %d" % len(pe.get_warnings()))
    print("checksum %s" % ("ok" if header.CheckSum == pe.generate_checksum() else "bad"))
    expected_rva = pe.sections[0].VirtualAddress
    contiguous = True
    for section in pe.sections:
        contiguous &= section.VirtualAddress == expected_rva
        expected_rva = align(section.VirtualAddress + max(section.Misc_VirtualSize, 1), header.SectionAlignment)
        contiguous &= section.SizeOfRawData % header.FileAlignment == 0
        contiguous &= section.PointerToRawData % header.FileAlignment == 0
    print("sections %s" % ("ok" if contiguous else "bad"))
    print("size-of-image %s" % ("ok" if header.SizeOfImage == expected_rva else "bad"))
    print("initialized-data %d" % header.SizeOfInitializedData)
    directory = header.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]]
    rsrc = [s for s in pe.sections if s.VirtualAddress == directory.VirtualAddress]
    print("resource-directory %s" % ("ok" if rsrc and directory.Size <= rsrc[0].Misc_VirtualSize else "bad"))
    print("resource-raw %d" % (rsrc[0].SizeOfRawData if rsrc else 0))
    print("overlay %d" % (len(pe.get_overlay() or b"")))
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                entry = language.data.struct
                data = pe.get_data(entry.OffsetToData, entry.Size)
                print("resource %s %s %d %d %s" % (kind.id if kind.name is None else kind.name,
                                                  name.id if name.name is None else name.name,
                                                  language.id, entry.Size, hashlib.sha1(data).hexdigest()))


if __name__ == "__main__":
    main(sys.argv[1])
