#pragma once
#include <cstddef>
#include <set>
#include <string>

// The entry names of a ZIP archive that may sit behind other bytes, as in a launcher file: the
// archive's first byte is found from its end record (record position minus central-directory
// size minus central-directory offset), as Java's zip reader does. False, with `names` empty,
// when the bytes hold no readable archive; every read is bounds-checked.
bool readZipEntryNames(const unsigned char* bytes, size_t size, std::set<std::string>& names);
