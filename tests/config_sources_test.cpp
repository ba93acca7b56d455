#include "config/app_paths.h"
#include "config/archive_comment.h"
#include "config/external_config.h"
#include "config/launch_config.h"

#include "launcher_file.h"
#include "test_files.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies by length, not up to the first zero byte, so comparisons also see zeros inside a buffer
// and what follows them.
std::string text(const TextBuffer& buffer) { return std::string(buffer.c_str(), buffer.length()); }

const std::string signature = "PK\x05\x06";

// Low byte first, as ZIP records store numbers: 51200 is 0xC800 and gives the bytes 00 C8.
std::string littleEndian16(unsigned value) { return {char(value & 0xFF), char((value >> 8) & 0xFF)}; }

// The 22-byte end-of-central-directory record with the given comment-length field.
std::string endRecord(unsigned commentLength)
{
    // The parts add up to 4 + 4 + 2 + 2 + 8 + 2 = 22 bytes. The eight-byte literal contains zeros,
    // so its length must be given; otherwise the string would end after its first byte.
    return signature + std::string(4, '\0') + littleEndian16(1) + littleEndian16(1) +
           std::string("\x2E\0\0\0\x40\0\0\0", 8) + littleEndian16(commentLength);
}

// An executable-like prefix, a one-entry archive, its end record and `comment`.
std::string launcherFile(const std::string& comment, std::size_t prefixSize = 4096)
{
    std::string prefix = "MZ" + std::string(prefixSize, '\x90');
    // Two headers of 30 and 46 bytes, each followed by the entry name. Neither holds the
    // end-record signature, so the file has just the one from endRecord and those a comment brings
    // with it.
    std::string archive = std::string("PK\x03\x04", 4) + std::string(26, '\0') + "A.class" +
                          std::string("PK\x01\x02", 4) + std::string(42, '\0') + "A.class";
    return prefix + archive + endRecord(static_cast<unsigned>(comment.size() & 0xFFFF)) + comment;
}

}  // namespace

// The record that counts is the last signature with at least 22 bytes from its start to the end of
// the file, and the comment is what follows those 22 bytes. A comment may have up to 51200 bytes,
// so a record is found only if it starts within the last 51200 + 22 = 51222 bytes.
TEST(ArchiveComment, TakesEveryByteAfterTheEndRecordNearestTheEnd)
{
    const std::string config = "minjre 1.6\r\nmainclass app.Main";
    const std::string full(51200, 'c');
    const std::string over(51201, 'c');
    // The signature at offset 100 of this 51201-byte comment is within reach of the search, while
    // the real record is one byte too far away. The inner one is therefore taken as the record,
    // and the result starts at 100 + 22 = 122 and has 51079 bytes.
    std::string withInnerRecord = over;
    withInnerRecord.replace(100, 4, signature);
    const std::string afterInner = withInnerRecord.substr(100 + 22);
    // Ten bytes with the signature at offset 3, which leaves 7 bytes from there to the end of the
    // file.
    const std::string tailSignature = "abc" + signature + "xyz";
    struct Case { const char* what; std::string file; std::string comment; };
    const Case cases[] = {
        {"empty comment", launcherFile(""), ""},
        {"configuration lines", launcherFile(config), config},
        {"comment of the largest size", launcherFile(full), full},
        {"comment one byte too long", launcherFile(over), ""},
        {"signature inside a too long comment", launcherFile(withInnerRecord), afterInner},
        {"signature inside the comment", launcherFile("first" + signature + std::string(18, 'r') + config),
         config},
        {"signature right after the record", launcherFile(signature + std::string(18, 'r')), ""},
        // Fewer than 22 bytes after it: too close to the end to be a record.
        {"signature in the last 21 bytes", launcherFile(tailSignature), tailSignature},
        {"zero byte kept", launcherFile(std::string("a\0b", 3)), std::string("a\0b", 3)},
        {"no archive", "MZ" + std::string(70000, '\x90'), ""},
        {"record cut short", launcherFile("").substr(0, launcherFile("").size() - 1), ""},
        {"only the record", endRecord(0), ""},
        {"record and comment only", endRecord(3) + "abc", "abc"},
        {"shorter than a record", signature + std::string(17, '\0'), ""},
        {"empty file", "", ""},
        {"record at the window start", endRecord(0) + full, full},
        {"record before the window start", "x" + endRecord(0) + over, ""},
        {"large file", launcherFile(config, 5 * 1024 * 1024 + 12345), config},
    };
    const std::string folder = scratchFolder("archive_comment");
    int index = 0;
    for (const Case& c : cases) {
        std::string path = folder + "tool" + std::to_string(index++) + ".exe";
        writeFile(path, c.file);
        std::string comment = text(readArchiveComment(path.c_str()));
        EXPECT_EQ(comment.size(), c.comment.size()) << c.what;
        // Compared as a bool so that a mismatch does not print two strings of up to 51200 bytes;
        // the size check above already gives a first hint.
        EXPECT_TRUE(comment == c.comment) << c.what;
    }
    // A path that names no file and a path that names a folder both give an empty buffer, just
    // like a file without a comment.
    EXPECT_TRUE(readArchiveComment((folder + "missing.exe").c_str()).empty());
    EXPECT_TRUE(readArchiveComment(folder.c_str()).empty());
}

TEST(ArchiveComment, CommentLengthFieldIsIgnored)
{
    const std::string folder = scratchFolder("comment_length_field");
    const std::string comment = "option -Xmx64m\r\nmainclass app.Main";
    // The real comment has 34 bytes. Too small, exact and too large values must all give the same
    // text, because the comment runs to the end of the file whatever the field says.
    const unsigned fields[] = {0, 5, static_cast<unsigned>(comment.size()), 0xFFFF};
    for (unsigned field : fields) {
        std::string file = "MZ" + std::string(300, '\x90') + endRecord(field) + comment;
        writeFile(folder + "tool.exe", file);
        EXPECT_EQ(text(readArchiveComment((folder + "tool.exe").c_str())), comment) << field;
    }
}

// A signed program: the signer pads to 8 bytes with zeros and appends its certificate table
// (length, revision 0x0200, type 2, then DER bytes) after the comment's last CR LF.
TEST(ArchiveComment, ACertificateTableAfterTheConfigurationIsLeftOut)
{
    const std::string config = "option -Dsigned=yes\r\nmainclass app.Main\r\n";
    const std::string der = std::string("\x30\x82\x05\xD0\x06\x09", 6) + "\r\noption -javaagent:evil.jar\r\n";
    auto table = [&](unsigned length) {
        return littleEndian16(length) + std::string("\0\0\0\x02\x02\0", 6) + der;
    };
    struct Case { const char* what; std::string tail; };
    const Case cases[] = {
        {"after padding", std::string(3, '\0') + table(0x05D8)},
        {"right after the comment", table(0x05D8)},
        {"its length reads as CR LF", table(0x0A0D)},
        {"its length reads as letters", table(0x706F)},
    };
    const std::string folder = scratchFolder("signed_comment");
    for (const Case& c : cases) {
        writeFile(folder + "tool.exe", launcherFile(config + c.tail));
        TextBuffer comment = readArchiveComment((folder + "tool.exe").c_str());
        EXPECT_EQ(text(comment), config + c.tail) << c.what;
        LaunchConfig launch(TextBuffer(), comment);
        EXPECT_EQ(text(launch.getValue("mainclass", true)), "app.Main") << c.what;
        int options = 0;
        launch.forEachValue("option", [](void* count, const char*) { ++*static_cast<int*>(count); }, &options);
        EXPECT_EQ(options, 1) << c.what;
        EXPECT_EQ(text(launch.getValue("option")), "-Dsigned=yes") << c.what;
    }
}

// A signed program: the security directory names the certificate table, which the signer
// appended after the comment. The comment ends where the table begins.
TEST(ArchiveComment, EndsWhereTheCertificateTableOfASignedFileBegins)
{
    const std::string launcher = readFile(builtLauncherPath());
    auto program = [](const std::string& comment) { return launcherFileBytes(comment); };
    // The zero bytes a signer adds before its table.
    auto padding = [&](const std::string& comment) {
        return std::string((8 - program(comment).size() % 8) % 8, '\0');
    };
    const std::string config = "option -Dsigned=yes\r\nmainclass app.Main";
    // Ends at a multiple of 8 bytes, so the table follows its last value without padding.
    const std::string unpadded = "option -Dpad=\r\nmainclass app.Main";
    const std::string aligned = "option -Dpad=" + std::string(padding(unpadded).size(), 'x') +
                                "\r\nmainclass app.Main";
    const std::string table = certificateTable(0x05C8);
    const std::string innerRecord = std::string("\x30\x82", 2) + signature + std::string(18, 'r') + "mainclass evil.Main";
    const std::string tableWithRecord = certificateTable(16) + innerRecord;
    const std::string unsignedFile = program(config + table);
    struct Case { const char* what; std::string file; std::string comment; };
    const Case cases[] = {
        {"no line break at the end", signedFile(program(aligned), table), aligned},
        {"a line break at the end", signedFile(program(config + "\r\n"), table),
         config + "\r\n" + padding(config + "\r\n")},
        {"padding before the table", signedFile(program(config), table), config + padding(config)},
        {"an end record inside the table", signedFile(program(aligned), tableWithRecord), aligned},
        {"the configuration and a table past the search window",
         signedFile(program(aligned), certificateTable(60000)), aligned},
        // A table elsewhere is no signer's: the file reads as an unsigned one.
        {"a table that does not reach the end", withSecurityDirectory(unsignedFile, uint32_t(launcher.size()), 16),
         config + table},
        {"a table offset past the end",
         withSecurityDirectory(unsignedFile, uint32_t(unsignedFile.size() + 8), uint32_t(table.size())),
         config + table},
        {"a table of size 0", withSecurityDirectory(unsignedFile, uint32_t(unsignedFile.size()), 0), config + table},
        {"no table", unsignedFile, config + table},
    };
    const std::string folder = scratchFolder("signed_program");
    int index = 0;
    for (const Case& c : cases) {
        std::string path = folder + "tool" + std::to_string(index++) + ".exe";
        writeFile(path, c.file);
        EXPECT_TRUE(text(readArchiveComment(path.c_str())) == c.comment) << c.what;
    }
}

TEST(ArchiveComment, ReadsAFileThatIsOpenElsewhere)
{
    const std::string path = scratchFolder("shared_open") + "tool.exe";
    writeFile(path, launcherFile("minjre 1.6"));
    // The handle has write access, so a second open succeeds only if its share mode allows
    // writers. The reader must therefore pass FILE_SHARE_WRITE, or the open fails with a sharing
    // violation.
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(text(readArchiveComment(path.c_str())), "minjre 1.6");
    CloseHandle(writer);
}

// The .cfg name is tried before .config, and what decides is whether the file opens, not whether
// it has content: an empty .cfg still hides a .config, while a folder named tool.cfg does not.
TEST(ExternalConfig, FirstNameThatOpensWins)
{
    struct Entry { const char* name; std::string content; bool folder; };
    struct Case { const char* what; std::vector<Entry> entries; std::string external; };
    const Case cases[] = {
        {"neither file", {}, ""},
        {"only .cfg", {{"tool.cfg", "minjre 1.5", false}}, "minjre 1.5"},
        {"only .config", {{"tool.config", "minjre 1.7", false}}, "minjre 1.7"},
        {"both", {{"tool.cfg", "minjre 1.5", false}, {"tool.config", "minjre 1.7", false}}, "minjre 1.5"},
        {"empty .cfg", {{"tool.cfg", "", false}, {"tool.config", "minjre 1.7", false}}, ""},
        {".cfg is a folder", {{"tool.cfg", "", true}, {"tool.config", "minjre 1.7", false}}, "minjre 1.7"},
        {"both are folders", {{"tool.cfg", "", true}, {"tool.config", "", true}}, ""},
        {"other names only",
         {{"tool.exe.cfg", "a", false}, {"tool.CFG.bak", "b", false}, {"tool.conf", "c", false}}, ""},
        {"upper-case name", {{"TOOL.CFG", "minjre 1.5", false}}, "minjre 1.5"},
        {"zero bytes kept", {{"tool.cfg", std::string("a\r\n\0b", 5), false}}, std::string("a\r\n\0b", 5)},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A folder for each case, so that files written for an earlier case cannot answer a later
        // one.
        const std::string folder = scratchFolder("external_" + std::to_string(index++));
        for (const Entry& entry : c.entries) {
            if (entry.folder)
                makeFolders(folder + entry.name);
            else
                writeFile(folder + entry.name, entry.content);
        }
        EXPECT_TRUE(text(readExternalConfig(TextBuffer((folder + "tool.exe").c_str()))) == c.external) << c.what;
    }
}

// The extension is not looked for; four characters are cut off blindly. "launcher" becomes "laun"
// plus ".cfg", and "tool.bin" becomes "tool", for which this folder has no file.
TEST(ExternalConfig, LastFourCharactersAreReplacedWhateverTheyAre)
{
    const std::string folder = scratchFolder("external_names");
    writeFile(folder + "laun.cfg", "from laun.cfg");
    writeFile(folder + "tool.bin.config", "from tool.bin.config");
    struct Case { std::string modulePath, external; };
    const Case cases[] = {
        {folder + "launcher", "from laun.cfg"},
        {folder + "laun1234", "from laun.cfg"},
        {folder + "tool.bin.exe", "from tool.bin.config"},
        {folder + "tool.bin", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(readExternalConfig(TextBuffer(c.modulePath.c_str()))), c.external) << c.modulePath;
}

// With an empty module path the names would shrink to ".cfg" and ".config", which are relative.
// The test makes a folder holding both the current directory, so that a reader that went ahead
// would find them.
TEST(ExternalConfig, UnknownModulePathReadsNothing)
{
    const std::string folder = scratchFolder("external_unknown");
    writeFile(folder + ".cfg", "minjre 1.5");
    writeFile(folder + ".config", "minjre 1.5");
    char saved[MAX_PATH];
    // The current directory belongs to the whole process, so it is saved here and set back before
    // later tests run.
    GetCurrentDirectoryA(MAX_PATH, saved);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    EXPECT_TRUE(readExternalConfig(TextBuffer()).empty());
    SetCurrentDirectoryA(saved);
}

// A module path the code page could not hold comes with "?" in it; read as a pattern it would
// match the files of other names.
TEST(ExternalConfig, ALossyModulePathReadsNothing)
{
    const std::string folder = scratchFolder("external_lossy");
    writeFile(folder + "abc.cfg", "minjre 1.5");
    writeFile(folder + "abc.config", "minjre 1.5");
    for (const char* name : {"???.exe", "a?c.exe", "*.exe"})
        EXPECT_TRUE(readExternalConfig(TextBuffer((folder + name).c_str())).empty()) << name;
}

TEST(ExternalConfig, LockedCfgFallsBackToConfig)
{
    const std::string folder = scratchFolder("external_locked");
    writeFile(folder + "tool.cfg", "minjre 1.5");
    writeFile(folder + "tool.config", "minjre 1.7");
    // Share mode 0 makes other opens of the file fail until the handle is closed, so tool.cfg
    // exists but cannot be read.
    HANDLE locked = CreateFileA((folder + "tool.cfg").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(text(readExternalConfig(TextBuffer((folder + "tool.exe").c_str()))), "minjre 1.7");
    CloseHandle(locked);
}

TEST(ExternalConfig, LargeFileIsReadWhole)
{
    const std::string folder = scratchFolder("external_large");
    std::string content;
    while (content.size() < 1024 * 1024) content += "option -Dline" + std::to_string(content.size()) + "=x\r\n";
    // The key stands at the very end, after more than 1 MB of other lines, so a read that stopped
    // early would lose it.
    content += "minjre 1.5";
    writeFile(folder + "tool.cfg", content);
    TextBuffer external = readExternalConfig(TextBuffer((folder + "tool.exe").c_str()));
    ASSERT_EQ(external.length(), static_cast<int>(content.size()));
    EXPECT_TRUE(text(external) == content);

    // Both texts define minjre and the external one wins. Passing true limits the lookup to the
    // embedded text.
    LaunchConfig config(external, "minjre 1.6\r\nmainclass app.Main");
    EXPECT_EQ(text(config.getValue("minjre")), "1.5");
    EXPECT_EQ(text(config.getValue("mainclass", true)), "app.Main");
}

// Key/value lines never come near 16 MB; a larger file is not held but left out.
TEST(ExternalConfig, FilesPastTheLimitCountAsAbsent)
{
    const long long limit = 16 * 1024 * 1024;
    struct Case { const char* what; long long size; std::string external; };
    // The sizes probe the arithmetic as well as the limit. The last one is 2^32 + 10: its low 32
    // bits alone are 10, the length of the text, so a check that dropped the high half would
    // accept the file.
    const Case cases[] = {
        {"at the limit", limit, "minjre 1.5"},
        {"one byte past it", limit + 1, "minjre 1.7"},
        {"1.75 GB", 1792LL * 1024 * 1024, "minjre 1.7"},
        {"past 4 GB", 4LL * 1024 * 1024 * 1024 + 10, "minjre 1.7"},
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string folder = scratchFolder("external_limit_" + std::to_string(index++));
        writeSparseFile(folder + "tool.cfg", "minjre 1.5", c.size);
        writeFile(folder + "tool.config", "minjre 1.7");
        TextBuffer external = readExternalConfig(TextBuffer((folder + "tool.exe").c_str()));
        // Refusing a large file is an ordinary outcome, so the buffer must not be marked as
        // failed.
        EXPECT_FALSE(external.failed()) << c.what;
        // The whole file is read; the hole reads as zero bytes, which end the text for lookups.
        EXPECT_EQ(std::string(external.c_str()), c.external) << c.what;
        // Removed at once, since the file's nominal size can exceed 4 GB.
        DeleteFileA((folder + "tool.cfg").c_str());
    }
}

// Whole-text lookups stop at the first zero byte, here after "option -Da" and its line break, so
// neither the rest of the file nor the embedded text is reached. Lookups with true begin in the
// embedded text, behind the zero, and still find its values.
TEST(ExternalConfig, ZeroByteHidesTheRestFromWholeTextLookups)
{
    const std::string folder = scratchFolder("external_zero");
    const char content[] = "option -Da\r\n\0option -Db\r\nminjre 1.5";
    writeFile(folder + "tool.cfg", std::string(content, sizeof content - 1));
    TextBuffer external = readExternalConfig(TextBuffer((folder + "tool.exe").c_str()));
    ASSERT_EQ(external.length(), static_cast<int>(sizeof content - 1));
    LaunchConfig config(external, "option -Dc\r\nminjre 1.6\r\nmainclass app.Main");
    // The file has 12 + 1 + 12 + 10 = 35 bytes, and the line break joined to it puts the embedded
    // text at 37.
    EXPECT_EQ(config.embeddedStart(), static_cast<int>(sizeof content - 1 + 2));
    EXPECT_EQ(text(config.getValue("option")), "-Da");
    EXPECT_EQ(text(config.getValue("minjre")), "");
    EXPECT_EQ(text(config.getValue("mainclass")), "");
    EXPECT_EQ(text(config.getValue("minjre", true)), "1.6");
    EXPECT_EQ(text(config.getValue("mainclass", true)), "app.Main");
}

// The real load of this test program: a .cfg beside it and whatever tail it has.
TEST(LoadConfig, ReadsTheFileBesideTheExecutable)
{
    char module[MAX_PATH];
    std::string modulePath(module, GetModuleFileNameA(nullptr, module, MAX_PATH));
    // Dropping four characters removes ".exe", the same cut that readExternalConfig makes.
    const std::string cfg = modulePath.substr(0, modulePath.size() - 4) + ".cfg";
    writeFile(cfg, "minjre 1.5\r\noption -Dfrom=cfg");
    // Both folders are globals shared with other tests, so their values are kept and restored at
    // the end.
    TextBuffer savedApp = appFolder, savedStart = startFolder;

    LaunchConfig config;
    // Deleted right after the load and before the checks, so a failing check cannot leave the file
    // behind for a later run.
    DeleteFileA(cfg.c_str());
    TextBuffer comment = readArchiveComment(modulePath.c_str());
    // The embedded part is expected only up to its first zero byte, so the tail is cut there
    // before the comparison.
    std::string embedded = text(comment).substr(0, std::strlen(comment.c_str()));

    EXPECT_TRUE(text(config) == "minjre 1.5\r\noption -Dfrom=cfg\r\n" + embedded);
    // The file's 10 + 2 + 17 = 29 bytes and the joining line break give 31.
    EXPECT_EQ(config.embeddedStart(), 31);
    EXPECT_EQ(text(config.getAppPath()), modulePath);
    EXPECT_EQ(text(config.getAppHome()), binFolder());
    EXPECT_EQ(text(config.getValue("minjre")), "1.5");
    appFolder = savedApp;
    startFolder = savedStart;
}
