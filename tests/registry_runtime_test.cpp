#include "runtime/registry_runtime.h"
#include "runtime/runtime_choice.h"

#include "registry_records.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string javaSoftKey = "SOFTWARE\\JavaSoft\\Java Runtime Environment";
const std::string ibmKey = "SOFTWARE\\IBM\\Java2 Runtime Environment";

// What the search takes from the record: its library, when something is there.
std::string query(const std::string& vendorKey)
{
    RuntimeChoice choice;
    choice.offer(queryRegistryRuntime(vendorKey.c_str()));
    return choice.library.c_str();
}

class RegistryRuntime : public testing::Test {
protected:
    void SetUp() override
    {
        folder = scratchFolder("registry_runtime");
        library = folder + "bin\\client\\jvm.dll";
        makeFolders(folder + "bin\\client");
        writeFile(library, "stand-in runtime");
    }

    std::string folder, library;
};

TEST_F(RegistryRuntime, RecordsOfBothVendors)
{
    // The file is created and then deleted, so its folder exists and only the file itself is
    // missing.
    std::string deleted = folder + "gone\\jvm.dll";
    makeFolders(folder + "gone");
    writeFile(deleted, "uninstalled");
    ASSERT_TRUE(DeleteFileA(deleted.c_str()));

    struct Case {
        const char* what;
        std::string vendorKey, currentVersion, recordVersion, runtimeLib;
        std::string expected;
    };
    // RuntimeLib is returned as written if the path exists, even when it names a folder. A value
    // of 300 characters or more gives an empty result, not a shortened path.
    const Case cases[] = {
        {"JavaSoft record", javaSoftKey, "1.6", "1.6", library, library},
        {"IBM record", ibmKey, "1.4.2", "1.4.2", library, library},
        {"CurrentVersion naming a missing sub-key", javaSoftKey, "1.7", "1.6", library, ""},
        {"RuntimeLib naming a deleted file", javaSoftKey, "1.6", "1.6", deleted, ""},
        {"RuntimeLib naming a folder", ibmKey, "1.6", "1.6", folder + "bin", folder + "bin"},
        {"RuntimeLib of 300 characters", javaSoftKey, "1.6", "1.6", library + std::string(300, 'x'), ""},
        {"CurrentVersion of 300 characters", javaSoftKey, std::string(300, '6'), "1.6", library, ""},
    };
    for (const Case& c : cases) {
        RegistryRecords records;
        records.setText(c.vendorKey, "CurrentVersion", c.currentVersion);
        // The two versions are set apart so that they can disagree: with CurrentVersion 1.7 and a
        // record under 1.6, the query looks for a sub-key that was never written.
        records.setText(c.vendorKey + "\\" + c.recordVersion, "RuntimeLib", c.runtimeLib);
        EXPECT_EQ(query(c.vendorKey), c.expected) << c.what;
    }
}

TEST_F(RegistryRuntime, DataWithoutTerminatorEndsAtTheBytesReturned)
{
    struct Case {
        const char* what;
        std::string runtimeLib;
        DWORD type;
        std::string expected;
    };
    // 260 bytes fill the whole value buffer and leave no room for a NUL.
    std::string fillsBuffer = folder + std::string(260 - folder.size(), 'y');
    // The padding depends on the folder: 60 characters of folder get 200 of y, 260 in all.
    // REG_BINARY data is accepted like REG_SZ, and text after a NUL is dropped.
    const Case cases[] = {
        {"string without NUL", library, REG_SZ, library},
        {"binary without NUL", library, REG_BINARY, library},
        {"string with text after its NUL", library + std::string(1, '\0') + "junk", REG_SZ, library},
        {"260 bytes, no NUL", fillsBuffer, REG_BINARY, ""},
        {"260 string bytes, no NUL", fillsBuffer, REG_SZ, ""},
    };
    for (const Case& c : cases) {
        RegistryRecords records;
        // CurrentVersion has no terminator either, so both reads of the query must end at the byte
        // count.
        records.setBytes(javaSoftKey, "CurrentVersion", "1.8", REG_BINARY);
        records.setBytes(javaSoftKey + "\\1.8", "RuntimeLib", c.runtimeLib, c.type);
        EXPECT_EQ(query(javaSoftKey), c.expected) << c.what;
    }
}

TEST_F(RegistryRuntime, MissingKeysAndValuesGiveNothing)
{
    {
        RegistryRecords records;
        ASSERT_FALSE(registryKeyExists(javaSoftKey)) << "left over by another test";
        ASSERT_FALSE(registryKeyExists(ibmKey)) << "left over by another test";
        EXPECT_EQ(query(javaSoftKey), "");
        EXPECT_EQ(query(ibmKey), "");
    }
    {
        RegistryRecords records;
        records.setText(javaSoftKey, "Other", "1.6");
        records.setText(javaSoftKey + "\\1.6", "RuntimeLib", library);
        EXPECT_EQ(query(javaSoftKey), "") << "no CurrentVersion";
    }
    {
        RegistryRecords records;
        records.setText(javaSoftKey, "CurrentVersion", "1.6");
        records.setText(javaSoftKey + "\\1.6", "JavaHome", folder);
        EXPECT_EQ(query(javaSoftKey), "") << "no RuntimeLib";
    }
    // A new object finds nothing of what the blocks above wrote, which shows that their records
    // were removed when each block ended.
    RegistryRecords records;
    EXPECT_FALSE(registryKeyExists(javaSoftKey)) << "records not deleted";
}

}  // namespace
