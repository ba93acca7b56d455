// HotSpot calls the host's exit hook (the option "exit") and then ends the process itself, with
// a C runtime of its own; Avian ignores the option and calls exit of the C runtime it shares with
// a MinGW host, which runs the host's exit handlers.
#include "system_exit.h"

#include "vm.h"

#include <windows.h>

#include <cstdlib>

void systemExit(int status)
{
    ExitHook hook;
    bool throughCrt;
    {
        StubLock held;
        logLine("System.exit status=" + std::to_string(status));
        hook = vm().exitHook;
        throughCrt = vm().scenario.exitThroughCrt;
    }
    if (throughCrt) std::exit(status);
    if (hook) hook(status);
    ExitProcess(static_cast<UINT>(status));
}
