#include "launch/launcher_main.h"

#include "config/expand.h"
#include "config/launch_config.h"
#include "launch/jvm_host.h"
#include "launch/version.h"
#include "launch/working_directory.h"
#include "splash/splash.h"
#include "text/string_list.h"
#include "trace/launch_facts.h"
#include "trace/trace.h"
#include "tray/tray.h"
#include "win32/machine.h"

#include <windows.h>

LaunchConfig* activeConfig = nullptr;
JvmHost* activeJvmHost = nullptr;

namespace {

const int splashBitmapId = 100;
const int splashCloseAfterMain = 750;

void addCollectedOptions(JvmHost& host, const char* key, const char* prefix)
{
    StringList values;
    activeConfig->forEachValue(key, collectValue, &values);
    host.addOptions(prefix, values);
}

LaunchError checkMinimumVersion(JvmHost& host, JavaVersion& running, JavaVersion& required)
{
    TextBuffer minimum = activeConfig->getValue("minjre");
    if (minimum.empty()) return LaunchSucceeded;
    // The author's own mistake: refuse to start rather than guess a minimum.
    if (!readVersion(minimum.c_str(), required)) return MinimumVersionInvalid;
    TextBuffer vmVersion;
    if (!host.queryVmVersion(vmVersion) || !readVersion(vmVersion.c_str(), running)) return VersionUnavailable;
    TRACE("jvm  version %d.%d against minjre %d.%d: %s", running.major, running.minor, required.major, required.minor,
          isTooLow(running, required) ? "too low" : "enough");
    return isTooLow(running, required) ? VersionTooLow : LaunchSucceeded;
}

}  // namespace

int runLaunch(int argumentCount, char** arguments, LaunchEnd end)
{
    JvmHost& host = *activeJvmHost;
    applyForcedWorkingDirectory();
    if (traceOn) traceWorkingDirectory();

    addCollectedOptions(host, "option", "");
    addCollectedOptions(host, "property", "-D");
    TextBuffer classPath = activeConfig->buildClassPath();
    if (traceOn) traceClassPath(classPath);
    host.addOption("-Djava.class.path=" + classPath);
    host.addOption("-Dnuv.app.path=" + activeConfig->getAppPath());
    host.addOption("-Dapplication.home=" + activeConfig->getAppHome());

    JavaVersion running, required;
    // The library passed over, or the main class's load failure: what the message names.
    TextBuffer detail;
    LaunchError result = host.createVm(activeConfig->findRuntimeLibrary(&detail).c_str());
    // A 32-bit launcher on 64-bit Windows also looks at the 64-bit records for its message.
    if (!launcherIs64Bit && result == RuntimeNotFound && detail.empty())
        detail = activeConfig->findRuntimeInWiderView();
    // Nothing loadable, but a runtime for another machine is there: say so, not "not found".
    if (result == RuntimeNotFound && !detail.empty()) result = launcherIs64Bit ? RuntimeNot64Bit : RuntimeNot32Bit;
    if (result == LaunchSucceeded) result = checkMinimumVersion(host, running, required);
    if (result == LaunchSucceeded) {
        // The main class comes from the archive only: a file beside the exe cannot swap it.
        TextBuffer mainClass = activeConfig->getValue("mainclass", true);
        result = host.runMain(mainClass.c_str(), argumentCount, arguments, &detail);
        closeActiveSplashAfterUnlessArranged(splashCloseAfterMain);
    }
    LaunchOutcome outcome;
    outcome.result = result;
    outcome.mainThrew = host.mainThrew();
    outcome.vmMajor = running.major;
    outcome.vmMinor = running.minor;
    outcome.requiredMajor = required.major;
    outcome.requiredMinor = required.minor;
    outcome.detail = detail.c_str();
    return end(outcome);
}

int launcherMain(int argc, char** argv, LaunchEnd end)
{
    openTrace();
    if (traceOn) traceLauncher(argc - 1);
    // Looked for with kernel32 first: loading the bitmap loads user32, which a program without
    // a splash has no need of yet.
    HMODULE exe = GetModuleHandleA(nullptr);
    HBITMAP splashBitmap = FindResourceA(exe, MAKEINTRESOURCEA(splashBitmapId), RT_BITMAP)
                               ? LoadBitmapA(exe, MAKEINTRESOURCEA(splashBitmapId))
                               : nullptr;
    if (splashBitmap) startSplash(splashBitmap, "Please wait ...");
    else TRACE("splash  none: the exe carries no splash bitmap");

    LaunchConfig config;
    JvmHost host;
    host.setExitHook(removeTrayOnVmExit);
    activeJvmHost = &host;
    activeConfig = &config;
    startTray();

    int status = runLaunch(argc - 1, argv + 1, end);

    host.release();
    shutdownTray();
    activeConfig = nullptr;
    activeJvmHost = nullptr;
    TRACE("exit  status %d", status);
    return status;
}
