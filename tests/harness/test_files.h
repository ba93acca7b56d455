#pragma once
#include <string>
#include <vector>

// Folder of the running test program (where nuv.exe and the stand-in runtime are), ending in "\".
std::string binFolder();
// The launcher under test: nuv.exe in binFolder(), nuv64.exe in the x86-64 build.
std::string builtLauncherName();
std::string builtLauncherPath();
// The console launcher: nuvc.exe, nuvc64.exe in the x86-64 build.
std::string builtConsoleLauncherName();
// A new empty folder for one test, ending in "\"; removed again by the next run.
std::string scratchFolder(const std::string& name);
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
// A program's output file line by line, without line ends: a VM's own "\r\n" may pass
// through the C runtime's text mode as "\r\r\n".
std::vector<std::string> readLines(const std::string& path);
void makeFolders(const std::string& path);
void copyFileTo(const std::string& from, const std::string& to);
// A file of `size` bytes that starts with `head`; the rest is a hole that takes no disk space.
void writeSparseFile(const std::string& path, const std::string& head, long long size);
// The Unix path that Wine gives a Windows path; empty outside Wine.
std::string unixPath(const std::string& windowsPath);
