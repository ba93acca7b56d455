#pragma once
#include <windows.h>

// An entry of a find-first enumeration that is a folder other than "." and "..".
template <class Entry>
bool isSubFolder(const Entry& entry)
{
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    const auto* name = entry.cFileName;
    return !(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)));
}
