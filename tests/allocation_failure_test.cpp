// Growth that cannot be had: this program puts its own reallocateStorage in place of the
// launcher's, so any request above a set size fails, and checks that every caller copes.
#include "config/launch_config.h"
#include "launch/jvm_host.h"
#include "text/code_page.h"
#include "text/storage.h"
#include "text/string_list.h"
#include "text/text_buffer.h"
#include "tray/tray_icon.h"

#include "stub_jvm.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Requests larger than this fail.
size_t largestGranted = SIZE_MAX;
// The largest request since the last reset, counted even when it is refused; 0 means that nothing
// was asked for.
size_t largestAsked = 0;

// Grants nothing above `limit` bytes while it lives.
class StorageLimit {
public:
    // Also restarts the record of requests. Limits do not nest: the destructor lifts the limit
    // altogether and does not bring back an outer one.
    explicit StorageLimit(size_t limit) { largestGranted = limit; largestAsked = 0; }
    ~StorageLimit() { largestGranted = SIZE_MAX; }
};

// Takes the length from the buffer, so a null character inside the text would not cut it short.
std::string text(const TextBuffer& buffer) { return std::string(buffer.c_str(), buffer.length()); }

}  // namespace

// Outside the unnamed namespace, as the launcher's code has to link to it.
void* reallocateStorage(void* block, size_t bytes)
{
    if (bytes > largestAsked) largestAsked = bytes;
    // A refusal leaves the old block allocated and unchanged, as a failing realloc does, so it
    // still belongs to the caller.
    return bytes > largestGranted ? nullptr : std::realloc(block, bytes);
}

TEST(GrowthSize, NeverOverflows)
{
    struct Case { int capacity, needed, expected; };
    // Doubling 0x40000000 would give 0x80000000, which an int cannot hold, so the capacity stops
    // at 0x7FFFFFF8. The largest need that is met is 0x7FFFFFF4; one more gives -1.
    const Case cases[] = {
        {0x40000000, 0x40000001, 0x7FFFFFF8},
        {0x7FFFFFF8, 0x7FFFFFF4, 0x7FFFFFF8},
        {0x40000000, 0x7FFFFFF4, 0x7FFFFFF8},
        {16, 0x7FFFFFF5, -1},
        {0, INT_MAX, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grownCapacity(c.capacity, c.needed), c.expected) << c.capacity << " " << c.needed;

    // Entries of four bytes: on x86 a count that fits an int can still overflow the byte size.
    if (sizeof(size_t) == 4) {
        int* items = nullptr;
        int capacity = 0;
        // 0x7FFFFF00 * 4 is 0x1FFFFFC00, which 32 bits would cut to 0xFFFFFC00. The refusal must
        // leave pointer and capacity untouched.
        EXPECT_FALSE(growStorage(items, capacity, 0x7FFFFF00));
        EXPECT_EQ(items, nullptr);
        EXPECT_EQ(capacity, 0);
    }
}

// A failed append also drops the text held before, here "small", so no caller can take a shortened
// text for a whole one. Joining, copying, assigning and left() carry the failed state along.
TEST(TextBufferFailure, LeavesEmptyFailedTextThatSpreads)
{
    TextBuffer kept("kept");
    TextBuffer text("small");
    {
        StorageLimit limit(64);
        EXPECT_FALSE(text.append(std::string(100, 'x').c_str()));
    }
    EXPECT_TRUE(text.failed());
    EXPECT_TRUE(text.empty());
    EXPECT_STREQ(text.c_str(), "");
    // Sticky until cleared: no text is built from a part of it.
    EXPECT_FALSE(text.append("more"));
    EXPECT_TRUE(text.empty());
    EXPECT_TRUE((kept + text).failed());
    EXPECT_TRUE(("a" + text + "b").failed());
    EXPECT_TRUE(TextBuffer(text).failed());
    EXPECT_TRUE(text.left(2).failed());
    TextBuffer copy = kept;
    // The target holds good text beforehand, so the assignment must replace the state as well as
    // the characters.
    copy = text;
    EXPECT_TRUE(copy.failed());
    text.clear();
    EXPECT_FALSE(text.failed());
    EXPECT_TRUE(text.append("again"));
    EXPECT_EQ(std::string(text.c_str()), "again");
    EXPECT_EQ(std::string(kept.c_str()), "kept");

    // Sizes an int cannot count are refused before anything is asked for.
    largestAsked = 0;
    TextBuffer huge;
    EXPECT_FALSE(huge.setLength(INT_MAX));
    EXPECT_TRUE(huge.failed());
    // Still 0, so the refusal came before any call of reallocateStorage.
    EXPECT_EQ(largestAsked, 0u);
    TextBuffer room("ab");
    // The two characters held and INT_MAX - 1 more make INT_MAX + 1, which would overflow the
    // length.
    EXPECT_FALSE(room.openRoom(1, INT_MAX - 1));
    EXPECT_TRUE(room.failed());
}

TEST(TextBufferFailure, WideTextAndConversionsFailToo)
{
    const std::string long_(400, 'a');
    // 256 bytes are too few for either direction: 400 wide characters take 800 bytes, and 300
    // narrow ones at least 300.
    StorageLimit limit(256);
    WideTextBuffer wide;
    narrowToWide(long_.c_str(), static_cast<int>(long_.size()), wide);
    EXPECT_TRUE(wide.failed());
    EXPECT_EQ(wide.length(), 0);
    std::wstring units(300, L'a');
    EXPECT_TRUE(wideToNarrow(units.c_str(), static_cast<int>(units.size())).failed());
    TextBuffer narrow;
    // Here the failure shows in the return value, not only in the buffer's state.
    EXPECT_FALSE(wideToNarrowExact(units.c_str(), static_cast<int>(units.size()), narrow));
}

// One entry that cannot be stored empties the whole list, "first" included, and later appends are
// refused until clear().
TEST(StringListFailure, EmptiesTheListSafely)
{
    StringList list;
    list.append("first");
    {
        StorageLimit limit(64);
        EXPECT_FALSE(list.append(std::string(100, 'x').c_str()));
    }
    EXPECT_TRUE(list.failed());
    EXPECT_EQ(list.count(), 0);
    EXPECT_FALSE(list.append("after"));
    EXPECT_EQ(list.count(), 0);
    list.clear();
    EXPECT_TRUE(list.append("after"));
    ASSERT_EQ(list.count(), 1);
    EXPECT_STREQ(list.at(0), "after");
}

TEST(ConfigurationFailure, LeavesOutTheSourceThatCannotBeHeld)
{
    // 1 MiB, well above the 64 KiB granted below, while the embedded part fits easily. Both
    // buffers are filled before a limit is set, since they need storage themselves.
    const std::string external(1 << 20, 'x');
    TextBuffer externalPart(external.c_str());
    TextBuffer embeddedPart("mainclass app.Main\r\nminjre 1.6");
    {
        StorageLimit limit(64 * 1024);
        LaunchConfig config(externalPart, embeddedPart);
        EXPECT_FALSE(config.failed());
        // With the external part left out, the embedded text begins at 0 and its values can still
        // be read.
        EXPECT_EQ(config.embeddedStart(), 0);
        EXPECT_EQ(text(config.getValue("mainclass", true)), "app.Main");
        EXPECT_EQ(text(config.getValue("minjre")), "1.6");
    }
    {
        // Now neither part can be held; the configuration is empty and lookups give empty text.
        StorageLimit limit(0);
        LaunchConfig config(externalPart, embeddedPart);
        EXPECT_TRUE(config.empty());
        EXPECT_EQ(config.embeddedStart(), 0);
        EXPECT_TRUE(config.getValue("mainclass").empty());
    }
}

TEST(TrayTableFailure, LeavesTheTableAsItWas)
{
    TrayIcon icon = {};
    {
        StorageLimit limit(0);
        EXPECT_FALSE(appendTrayIconEntry(&icon));
    }
    EXPECT_EQ(trayIconTable.count, 0);
    EXPECT_EQ(findTrayIconEntry(&icon), -1);
    ASSERT_TRUE(appendTrayIconEntry(&icon));
    EXPECT_EQ(findTrayIconEntry(&icon), 0);
    // The table is shared by the whole program and outlives the local icon, so the entry must not
    // stay behind.
    removeTrayIconEntry(0);
}

namespace {

// Gives each test a cleared stub scenario and a log in a folder named after the test; what the
// stub JVM writes there shows whether a VM was created or main was called.
class HostFailure : public testing::Test {
protected:
    void SetUp() override
    {
        clearStubJvmScenario();
        log = scratchFolder(testing::UnitTest::GetInstance()->current_test_info()->name()) + "jvm.log";
        setStubJvmScenario(STUBJVM_LOG_VARIABLE, log);
        setStubJvmScenario(STUBJVM_CLASSES_VARIABLE, "app.Main:main");
    }
    void TearDown() override { clearStubJvmScenario(); }

    std::string log;
};

}  // namespace

// An option that could not be held does not start a VM without it.
TEST_F(HostFailure, ALostOptionStartsNoVm)
{
    const std::string option = "-Dlong=" + std::string(4096, 'v');
    struct Case { const char* name; bool asList; };
    for (const Case& c : {Case{"single option", false}, Case{"list of values", true}}) {
        // Both cases use the same log, so lines of the first must not be seen by the second.
        DeleteFileA(log.c_str());
        JvmHost host;
        host.addOption("-Dfirst=1");
        {
            StorageLimit limit(1024);
            if (c.asList) {
                StringList values;
                values.append(option.c_str());
                host.addOptions("-D", values);
            } else {
                host.addOption(TextBuffer(option.c_str()));
            }
        }
        // Added after the limit is gone: an option that succeeds later must not hide the earlier
        // loss.
        host.addOption("-Dlast=1");
        EXPECT_EQ(host.createVm(stubJvmPath().c_str()), VmCreateFailed) << c.name;
        host.release();
        EXPECT_TRUE(logLinesStartingWith(readStubJvmLog(log), "create").empty()) << c.name;
    }
}

// Arguments that cannot be held are not passed on as empty ones: main is not called.
TEST_F(HostFailure, ArgumentsThatCannotBeHeldDoNotReachMain)
{
    JvmHost host;
    // The VM is created before the limit is set, so only the handling of the arguments can fail.
    ASSERT_EQ(host.createVm(stubJvmPath().c_str()), LaunchSucceeded);
    // 20000 characters exceed the 16384 bytes granted even at one byte each, while "short" fits;
    // one lost argument is enough to stop the call.
    std::string argument(20000, 'a');
    char* arguments[] = {const_cast<char*>("short"), &argument[0]};
    {
        StorageLimit limit(16 * 1024);
        EXPECT_EQ(host.runMain("app.Main", 2, arguments), VmCreateFailed);
    }
    host.release();
    std::vector<std::string> lines = readStubJvmLog(log);
    EXPECT_TRUE(logLinesStartingWith(lines, "main ").empty());
    EXPECT_TRUE(logLinesStartingWith(lines, "violation").empty());
    // The failure path must still release its references and strings before the VM is destroyed.
    EXPECT_TRUE(logHasLine(lines, "destroy leaked-local-refs=0 global-refs=0 pinned-strings=0"));
}
