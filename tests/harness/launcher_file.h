#pragma once
#include <string>
#include <vector>

// A small stored ZIP archive holding `entryNames` (each with a few bytes of content), whose end
// record is followed by `comment` (the embedded configuration). Its offsets count from `base`:
// 0 for an archive of its own, the length of what precedes it for one appended to other bytes.
std::string zipArchive(const std::string& comment,
                       const std::vector<std::string>& entryNames = {"app/Main.class"}, size_t base = 0);
// A ZIP archive (a JAR as a JDK writes it) moved to `base` in a file: the same entries with their
// offsets counted from the file's start, its comment replaced by `comment`.
std::string relocatedArchive(const std::string& archive, size_t base, const std::string& comment);
// Writes an application file: the built nuv.exe, then zipArchive(comment, entryNames) with
// offsets from the start of the file, as every ZIP reader expects.
void writeLauncherFile(const std::string& path, const std::string& comment,
                       const std::vector<std::string>& entryNames = {"app/Main.class"});
// Writes an application file: the built nuv.exe, then the JAR at `jarPath` relocated behind it.
void writeLauncherFileWithJar(const std::string& path, const std::string& comment, const std::string& jarPath);
