#pragma once
#include <string>

// A small stored ZIP archive holding `entryName`, whose end record is followed
// by `comment` (the embedded configuration).
std::string zipArchive(const std::string& comment, const std::string& entryName = "app/Main.class");
// Writes an application file: the built nuv.exe, then zipArchive(comment).
void writeLauncherFile(const std::string& path, const std::string& comment);
