#pragma once
#include <string>
#include <vector>

// A small stored ZIP archive holding `entryNames` (each with a few bytes of content), whose end
// record is followed by `comment` (the embedded configuration). Its offsets count from its own
// first byte, so it can be appended to other bytes.
std::string zipArchive(const std::string& comment,
                       const std::vector<std::string>& entryNames = {"app/Main.class"});
// Writes an application file: the built nuv.exe, then zipArchive(comment, entryNames).
void writeLauncherFile(const std::string& path, const std::string& comment,
                       const std::vector<std::string>& entryNames = {"app/Main.class"});
