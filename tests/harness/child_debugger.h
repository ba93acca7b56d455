#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

// Debugs one child on a thread of its own, recording every DLL it loads. Debug events come to
// the thread that created the child, which is frozen while an event waits: the thread that
// watches the child's windows, whose messages may wait on the child, must not be that one.
class ChildDebugger {
public:
    ChildDebugger() = default;
    ChildDebugger(const ChildDebugger&) = delete;
    ChildDebugger& operator=(const ChildDebugger&) = delete;
    ~ChildDebugger();

    // Calls `create` with DEBUG_ONLY_THIS_PROCESS on the debugger thread and returns what it
    // returned; on success that thread handles the child's events until the child has ended.
    bool start(const std::function<bool(DWORD creationFlags)>& create);
    // Once the child has ended: the file name (lower case, no folder) of each DLL it loaded.
    std::vector<std::string> loadedLibraries();

private:
    void handleEvents();

    std::thread thread_;
    std::vector<std::string> libraries_;
};
