#include "child_debugger.h"

#include "win32/handles.h"

#include <algorithm>
#include <cctype>
#include <future>

namespace {

std::string fileNameOf(HANDLE file)
{
    char path[MAX_PATH * 2];
    DWORD length = GetFinalPathNameByHandleA(file, path, sizeof path, 0);
    if (!length || length >= sizeof path) return "<unnamed>";
    std::string name(path, length);
    name = name.substr(name.find_last_of("\\/") + 1);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

ChildDebugger::~ChildDebugger()
{
    if (thread_.joinable()) thread_.join();
}

bool ChildDebugger::start(const std::function<bool(DWORD creationFlags)>& create)
{
    std::promise<bool> created;
    std::future<bool> outcome = created.get_future();
    thread_ = std::thread([&] {
        bool debugging = create(DEBUG_ONLY_THIS_PROCESS);
        created.set_value(debugging);
        if (debugging) handleEvents();
    });
    bool debugging = outcome.get();
    if (!debugging) thread_.join();
    return debugging;
}

std::vector<std::string> ChildDebugger::loadedLibraries()
{
    if (thread_.joinable()) thread_.join();
    return libraries_;
}

void ChildDebugger::handleEvents()
{
    DEBUG_EVENT event;
    while (WaitForDebugEvent(&event, INFINITE)) {
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT: {
            FileHandle image(event.u.CreateProcessInfo.hFile);
            break;
        }
        case LOAD_DLL_DEBUG_EVENT: {
            FileHandle file(event.u.LoadDll.hFile);
            libraries_.push_back(file.valid() ? fileNameOf(file.get()) : "<no file>");
            break;
        }
        case EXCEPTION_DEBUG_EVENT:
            // The loader's breakpoint is the debugger's; the rest are the child's own.
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        }
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) return;
    }
}
