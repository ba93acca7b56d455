#pragma once
#include <string>

// Folder of the running test program (where nuv.exe and the stand-in runtime are), ending in "\".
std::string binFolder();
// A new empty folder for one test, ending in "\"; removed again by the next run.
std::string scratchFolder(const std::string& name);
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
void makeFolders(const std::string& path);
void copyFileTo(const std::string& from, const std::string& to);
// A file of `size` bytes that starts with `head`; the rest is a hole that takes no disk space.
void writeSparseFile(const std::string& path, const std::string& head, long long size);
