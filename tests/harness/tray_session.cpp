#include "tray_session.h"

#include "stub_jvm.h"
#include "test_files.h"

#include "tray/tray.h"
#include "tray/tray_icon.h"
#include "tray/tray_thread.h"

namespace {

std::string programName()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name = path;
    name = name.substr(name.find_last_of("\\/") + 1);
    return name.substr(0, name.rfind('.'));
}

TraySession& session()
{
    static TraySession* instance = new TraySession(programName());
    return *instance;
}

}  // namespace

TraySession::TraySession(const std::string& scratchName)
    : log(scratchFolder(scratchName) + "stub.log"), vm(log)
{
    startTray();
    // The first tray call waits for the window, as the natives do.
    ::trayWindow();
    trayWindow = findTrayWindow();
}

TraySessionTest::TraySessionTest() : s(session()), driver(s.vm, s.vm.env()) {}

void TraySessionTest::SetUp()
{
    ASSERT_TRUE(s.vm.env()) << "the stand-in VM did not start";
    ASSERT_TRUE(s.trayWindow) << "no DEVEZAZODE window";
    ASSERT_TRUE(s.observer.receivesNotifications());
    s.observer.clear();
}

void TraySessionTest::TearDown() { EXPECT_EQ(s.vm.violations(), 0); }

UINT TraySessionTest::iconId(jobject tray) const
{
    return static_cast<UINT>(driver.handle(tray));
}

std::string TraySessionTest::callbackLine(const std::string& prefix) const
{
    EXPECT_TRUE(waitForLogLine(s.log, prefix)) << prefix;
    auto lines = logLinesStartingWith(readStubJvmLog(s.log), prefix);
    return lines.empty() ? std::string() : lines.back();
}

size_t TraySessionTest::countLines(const std::string& prefix) const
{
    return logLinesStartingWith(readStubJvmLog(s.log), prefix).size();
}
