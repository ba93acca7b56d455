// Runs a program for a test script and waits for it, dismissing every message box it shows:
//   box_watch.exe PROGRAM [ARGUMENT...]
// Exits with the program's exit code, or with 1 when it showed a box, each box's caption and
// text going to standard error: a program that fails with a box fails its script at once
// instead of waiting for a click that never comes.
#include "code_page_text.h"
#include "message_box_watcher.h"
#include "win32/handles.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// The command line past its first word, the name this program was started by.
const wchar_t* afterProgramName(const wchar_t* line)
{
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

void report(const SeenMessageBox& box)
{
    std::fprintf(stderr, "box_watch: message box \"%s\": %s\n", narrow(box.caption, CP_UTF8).c_str(),
                 narrow(box.text, CP_UTF8).c_str());
    std::fflush(stderr);
}

}  // namespace

int main()
{
    std::wstring command = afterProgramName(GetCommandLineW());
    if (command.empty()) {
        std::fputs("usage: box_watch PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    // The program writes where this one does.
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        std::fprintf(stderr, "box_watch: cannot start %s (error %lu)\n", narrow(command, CP_UTF8).c_str(),
                     GetLastError());
        return 2;
    }
    FileHandle process(started.hProcess);
    FileHandle thread(started.hThread);

    MessageBoxWatcher watcher(started.dwProcessId);
    size_t reported = 0;
    while (WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT) {
        watcher.poll();
        for (; reported < watcher.boxes().size(); ++reported) report(watcher.boxes()[reported]);
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    return reported ? 1 : static_cast<int>(exitCode);
}
