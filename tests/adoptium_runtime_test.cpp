#include "runtime/adoptium_runtime.h"

#include "foreign_jvm.h"
#include "registry_records.h"
#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string adoptiumJre = "SOFTWARE\\Eclipse Adoptium\\JRE";
const std::string adoptiumJdk = "SOFTWARE\\Eclipse Adoptium\\JDK";
const std::string adoptOpenJdkJre = "SOFTWARE\\AdoptOpenJDK\\JRE";
const std::string adoptOpenJdkJdk = "SOFTWARE\\AdoptOpenJDK\\JDK";

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size.
int sign(int value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

TEST(CompareVersionNames, NumberByNumber)
{
    struct Case { const char* a; const char* b; int order; };
    // Missing numbers count as 0, so "17" equals "17.0.0", and leading zeros do not matter. "_"
    // and "+" separate numbers as "." does: 392 beats 40 in "1.8.0_392". The numbers of twenty
    // digits do not fit 64 bits, so a comparison that converted them to integers would go wrong. A
    // name without digits ranks below "1".
    const Case cases[] = {
        {"17.0.9.9", "8.0.392.8", 1},
        {"17.0.10.7", "17.0.9.9", 1},
        {"11.0.21.9", "11.0.21.9", 0},
        {"17", "17.0.0", 0},
        {"17.0.1", "17", 1},
        {"08.1", "8.01", 0},
        {"1.8.0_392", "1.8.0_40", 1},
        {"21.0.1+12", "21.0.1.12", 0},
        {"99999999999999999999.1", "99999999999999999998.9", 1},
        {"", "0", 0},
        {"jre", "1", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(compareVersionNames(c.a, c.b)), c.order) << c.a << " vs " << c.b;
        // The swapped pair must give the opposite sign, or the choice of the highest version would
        // depend on the order in which the records are met.
        EXPECT_EQ(sign(compareVersionNames(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
    }
}

// "~" in a case stands for the case's folder.
std::string place(const std::string& text, const std::string& folder)
{
    std::string result;
    // The replacement is per character, so a text without "~" comes back unchanged; an expected ""
    // stays "" and means that no runtime is found.
    for (char c : text) result += c == '~' ? folder : std::string(1, c);
    return result;
}

// One record to write: vendorKey and version form the key, and path may hold "~".
struct Installation {
    std::string vendorKey;
    std::string version;
    std::string path;  // the value "Path" of hotspot\MSI
};

// Each case gives the records, the files on disk and the one path that must win. Versions are
// tried from the highest down, and one whose folder holds no library gives way to the next. Within
// a version the client library comes before the server one, and at equal versions a JRE comes
// before a JDK, even if the JDK's record was written first.
TEST(AdoptiumRuntime, HighestVersionWithALibrary)
{
    struct Case {
        const char* what;
        std::vector<Installation> installations;
        std::vector<const char*> files;
        const char* expected;
    };
    const Case cases[] = {
        {"one JRE", {{adoptiumJre, "17.0.9.9", "~jre17\\"}}, {"jre17\\bin\\client\\jvm.dll"},
         "~jre17\\bin\\client\\jvm.dll"},
        {"a server library only", {{adoptiumJre, "17.0.9.9", "~jre17\\"}}, {"jre17\\bin\\server\\jvm.dll"},
         "~jre17\\bin\\server\\jvm.dll"},
        {"client before server", {{adoptiumJre, "17.0.9.9", "~jre17\\"}},
         {"jre17\\bin\\server\\jvm.dll", "jre17\\bin\\client\\jvm.dll"}, "~jre17\\bin\\client\\jvm.dll"},
        {"Path without a trailing separator", {{adoptiumJdk, "11.0.21.9", "~jdk11"}}, {"jdk11\\bin\\server\\jvm.dll"},
         "~jdk11\\bin\\server\\jvm.dll"},
        {"Path written with /", {{adoptiumJdk, "11.0.21.9", "~jdk11/"}}, {"jdk11\\bin\\server\\jvm.dll"},
         "~jdk11/bin\\server\\jvm.dll"},
        {"several versions, compared numerically",
         {{adoptiumJre, "8.0.392.8", "~jre8\\"}, {adoptiumJre, "17.0.9.9", "~jre17\\"},
          {adoptiumJre, "11.0.21.9", "~jre11\\"}},
         {"jre8\\bin\\client\\jvm.dll", "jre17\\bin\\client\\jvm.dll", "jre11\\bin\\client\\jvm.dll"},
         "~jre17\\bin\\client\\jvm.dll"},
        {"17.0.10 above 17.0.9",
         {{adoptiumJre, "17.0.9.9", "~a\\"}, {adoptiumJre, "17.0.10.7", "~b\\"}},
         {"a\\bin\\client\\jvm.dll", "b\\bin\\client\\jvm.dll"}, "~b\\bin\\client\\jvm.dll"},
        {"the highest has lost its folder",
         {{adoptiumJre, "8.0.392.8", "~jre8\\"}, {adoptiumJre, "21.0.1.12", "~jre21\\"},
          {adoptiumJre, "17.0.9.9", "~jre17\\"}},
         {"jre8\\bin\\client\\jvm.dll", "jre17\\bin\\server\\jvm.dll", "jre21\\release"},
         "~jre17\\bin\\server\\jvm.dll"},
        {"a JDK above a JRE", {{adoptiumJre, "17.0.9.9", "~jre\\"}, {adoptiumJdk, "21.0.1.12", "~jdk\\"}},
         {"jre\\bin\\client\\jvm.dll", "jdk\\bin\\server\\jvm.dll"}, "~jdk\\bin\\server\\jvm.dll"},
        {"a JRE before a JDK of the same version",
         {{adoptiumJdk, "17.0.9.9", "~jdk\\"}, {adoptiumJre, "17.0.9.9", "~jre\\"}},
         {"jre\\bin\\client\\jvm.dll", "jdk\\bin\\server\\jvm.dll"}, "~jre\\bin\\client\\jvm.dll"},
        {"AdoptOpenJDK JRE", {{adoptOpenJdkJre, "11.0.11.9", "~old\\"}}, {"old\\bin\\client\\jvm.dll"},
         "~old\\bin\\client\\jvm.dll"},
        {"AdoptOpenJDK JDK", {{adoptOpenJdkJdk, "8.0.292.10", "~old\\"}}, {"old\\bin\\server\\jvm.dll"},
         "~old\\bin\\server\\jvm.dll"},
        {"AdoptOpenJDK above Eclipse Adoptium",
         {{adoptiumJre, "11.0.21.9", "~new\\"}, {adoptOpenJdkJre, "16.0.2.7", "~old\\"}},
         {"new\\bin\\client\\jvm.dll", "old\\bin\\client\\jvm.dll"}, "~old\\bin\\client\\jvm.dll"},
        {"a library two levels down only", {{adoptiumJre, "17.0.9.9", "~jre\\"}},
         {"jre\\bin\\client\\x\\jvm.dll"}, ""},
        {"a Path of 300 characters", {{adoptiumJre, "17.0.9.9", "~" + std::string(300, 'x')}}, {}, ""},
        {"an empty Path", {{adoptiumJre, "17.0.9.9", ""}}, {}, ""},
        {"no installation", {}, {}, ""},
    };
    int number = 0;
    for (const Case& c : cases) {
        // A numbered folder for each case keeps the files of one case from satisfying another.
        std::string folder = scratchFolder("adoptium_runtime\\" + std::to_string(++number));
        for (const char* file : c.files) {
            std::string path = folder + file;
            // Cutting at the last backslash leaves the parent folder, which must exist before the
            // file can be written.
            makeFolders(path.substr(0, path.rfind('\\')));
            // This text is no PE image, yet the cases expect such a file to be chosen: a library
            // whose machine cannot be read is not passed over.
            writeFile(path, "stand-in runtime");
        }
        // Declared inside the loop, so its lifetime ends with the case.
        RegistryRecords records;
        for (const Installation& installation : c.installations)
            records.setText(installation.vendorKey + "\\" + installation.version + "\\hotspot\\MSI", "Path",
                            place(installation.path, folder));
        EXPECT_EQ(std::string(queryAdoptiumRuntime().c_str()), place(c.expected, folder)) << c.what;
    }
}

// A library built for another machine is passed over and the search goes on down the
// versions; the foreign one of the highest version is reported.
TEST(AdoptiumRuntime, LibrariesForAnotherMachineArePassedOver)
{
    struct Case {
        const char* what;
        std::vector<Installation> installations;
        // In each case the expected path comes from the x86 list and the reported one from the x64
        // list.
        std::vector<const char*> x86, x64;  // libraries copied from the 32-bit stand-in, the 64-bit one
        const char* expected;
        const char* passedOver;
    };
    // Where several libraries are foreign, the one of the highest version is reported: with 21 and
    // 17 foreign above a usable 11, that is the one of 21. The order of the records does not
    // decide this, as "only foreign libraries" shows: 11 is listed first, but 17 is reported. A
    // foreign client library does not rule out the server library of the same installation.
    const Case cases[] = {
        {"a 64-bit JDK 17 above a 32-bit JRE 8",
         {{adoptiumJdk, "17.0.9.9", "~jdk17\\"}, {adoptiumJre, "8.0.392.8", "~jre8\\"}},
         {"jre8\\bin\\client\\jvm.dll"}, {"jdk17\\bin\\server\\jvm.dll"}, "~jre8\\bin\\client\\jvm.dll",
         "~jdk17\\bin\\server\\jvm.dll"},
        {"the next lower version in a later key",
         {{adoptiumJre, "21.0.1.12", "~new\\"}, {adoptOpenJdkJdk, "11.0.11.9", "~old\\"}},
         {"old\\bin\\server\\jvm.dll"}, {"new\\bin\\server\\jvm.dll"}, "~old\\bin\\server\\jvm.dll",
         "~new\\bin\\server\\jvm.dll"},
        {"two foreign versions above a 32-bit one",
         {{adoptiumJre, "21.0.1.12", "~a\\"}, {adoptiumJre, "17.0.9.9", "~b\\"}, {adoptiumJre, "11.0.21.9", "~c\\"}},
         {"c\\bin\\client\\jvm.dll"}, {"a\\bin\\server\\jvm.dll", "b\\bin\\server\\jvm.dll"},
         "~c\\bin\\client\\jvm.dll", "~a\\bin\\server\\jvm.dll"},
        {"a 64-bit client before a 32-bit server", {{adoptiumJre, "17.0.9.9", "~jre\\"}},
         {"jre\\bin\\server\\jvm.dll"}, {"jre\\bin\\client\\jvm.dll"}, "~jre\\bin\\server\\jvm.dll",
         "~jre\\bin\\client\\jvm.dll"},
        {"a 32-bit version above a 64-bit one", {{adoptiumJre, "17.0.9.9", "~a\\"}, {adoptiumJdk, "21.0.1.12", "~b\\"}},
         {"b\\bin\\server\\jvm.dll"}, {"a\\bin\\server\\jvm.dll"}, "~b\\bin\\server\\jvm.dll",
         "~a\\bin\\server\\jvm.dll"},
        {"only foreign libraries", {{adoptiumJre, "11.0.21.9", "~a\\"}, {adoptiumJdk, "17.0.9.9", "~b\\"}}, {},
         {"a\\bin\\client\\jvm.dll", "b\\bin\\server\\jvm.dll"}, "", "~b\\bin\\server\\jvm.dll"},
        {"no foreign library", {{adoptiumJre, "17.0.9.9", "~a\\"}}, {"a\\bin\\client\\jvm.dll"}, {},
         "~a\\bin\\client\\jvm.dll", ""},
    };
    int number = 0;
    for (const Case& c : cases) {
        std::string folder = scratchFolder("adoptium_machine\\" + std::to_string(++number));
        // Real images are copied here, not text, because the search has to read the machine from
        // their headers.
        auto copy = [&](const std::vector<const char*>& files, const std::string& image) {
            for (const char* file : files) {
                std::string path = folder + file;
                makeFolders(path.substr(0, path.rfind('\\')));
                copyFileTo(image, path);
            }
        };
        copy(c.x86, stubJvmPath());
        copy(c.x64, foreignMachineJvmPath());
        RegistryRecords records;
        for (const Installation& installation : c.installations)
            records.setText(installation.vendorKey + "\\" + installation.version + "\\hotspot\\MSI", "Path",
                            place(installation.path, folder));
        // Starts with text in it, so the last case shows that the query empties the buffer when
        // nothing was passed over.
        TextBuffer passedOver("left over");
        EXPECT_EQ(std::string(queryAdoptiumRuntime(&passedOver).c_str()), place(c.expected, folder)) << c.what;
        EXPECT_EQ(std::string(passedOver.c_str()), place(c.passedOver, folder)) << c.what;
    }
}

TEST(AdoptiumRuntime, OnlyTheHotSpotRecordCounts)
{
    // The library is in place for all cases, so an empty answer can come only from the record.
    std::string folder = scratchFolder("adoptium_runtime_records");
    makeFolders(folder + "bin\\client");
    writeFile(folder + "bin\\client\\jvm.dll", "stand-in runtime");
    struct Case { const char* what; std::string key, name; };
    // Each case departs from a valid record in one respect: the tail of the key, the value's name,
    // the depth of the key or the vendor.
    const Case cases[] = {
        {"an OpenJ9 record", adoptOpenJdkJre + "\\11.0.11.9\\openj9\\MSI", "Path"},
        {"another value", adoptiumJre + "\\17.0.9.9\\hotspot\\MSI", "InstallPath"},
        {"Path in the version key", adoptiumJre + "\\17.0.9.9", "Path"},
        {"a vendor key of another name", "SOFTWARE\\Eclipse Foundation\\JDK\\17.0.9.9\\hotspot\\MSI", "Path"},
    };
    for (const Case& c : cases) {
        RegistryRecords records;
        records.setText(c.key, c.name, folder);
        EXPECT_EQ(std::string(queryAdoptiumRuntime().c_str()), "") << c.what;
    }
}

}  // namespace
