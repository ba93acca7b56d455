#pragma once
#include <cstdint>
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
// An application file: the built nuv.exe, then zipArchive(comment, entryNames) with offsets
// from the start of the file, as every ZIP reader expects.
std::string launcherFileBytes(const std::string& comment,
                              const std::vector<std::string>& entryNames = {"app/Main.class"});
// An application file: the built nuv.exe, then the JAR at `jarPath` relocated behind it.
std::string launcherFileBytesWithJar(const std::string& comment, const std::string& jarPath);
// Writes the launcher at `launcherPath` (another build's), then zipArchive(comment) as above.
void writeLauncherFileFrom(const std::string& launcherPath, const std::string& path, const std::string& comment);
// Writes launcherFileBytes(comment, entryNames).
void writeLauncherFile(const std::string& path, const std::string& comment,
                       const std::vector<std::string>& entryNames = {"app/Main.class"});
// Writes launcherFileBytesWithJar(comment, jarPath).
void writeLauncherFileWithJar(const std::string& path, const std::string& comment, const std::string& jarPath);
// The same two from the built console launcher, nuvc.exe (nuvc64.exe).
void writeConsoleLauncherFile(const std::string& path, const std::string& comment,
                              const std::vector<std::string>& entryNames = {"app/Main.class"});
void writeConsoleLauncherFileWithJar(const std::string& path, const std::string& comment, const std::string& jarPath);
// A PE32 or PE32+ `image` whose security directory names the certificate table at `offset`, `size` bytes.
std::string withSecurityDirectory(std::string image, uint32_t offset, uint32_t size);
// A certificate table of `size` bytes (at least 8) as a signer writes one: its length, revision
// 0x0200, type 2 (PKCS#7), then DER bytes, which hold no zero byte and no line end.
std::string certificateTable(size_t size);
// `file`, whose first bytes are a PE image, signed as a signer does it: zeros up to a multiple
// of 8 bytes, then `table`, which the security directory names.
std::string signedFile(const std::string& file, const std::string& table);
