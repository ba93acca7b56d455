#include "process_runner.h"

#include "code_page_text.h"
#include "child_debugger.h"
#include "win32/handles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace {

const DWORD pollMilliseconds = 20;

// The name part of "NAME=value"; entries like "=C:=C:\" keep their leading "=".
std::wstring nameOf(const std::wstring& entry)
{
    // Starting at 1 skips a leading "=": "=C:=C:\" gives "=C:", and "PATH=x" gives "PATH".
    size_t equals = entry.find(L'=', 1);
    return entry.substr(0, equals);
}

bool sameName(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

bool isRemoved(const std::wstring& name, const std::vector<std::string>& removals)
{
    for (const std::string& removal : removals) {
        std::wstring pattern = widen(removal);
        // "STUBJVM_*" is cut to "STUBJVM_" and compared with as many leading characters of the
        // name, so STUBJVM_LOG matches. A lone "*" matches every name.
        if (!pattern.empty() && pattern.back() == L'*') {
            pattern.pop_back();
            if (name.size() >= pattern.size() && sameName(name.substr(0, pattern.size()), pattern)) return true;
        } else if (sameName(name, pattern)) {
            return true;
        }
    }
    return false;
}

// The test's environment with the removals and settings applied, as a
// sorted block of UTF-16 "NAME=value" entries ending in an empty one.
std::wstring environmentBlock(const ProcessOptions& options)
{
    std::vector<std::wstring> entries;
    wchar_t* inherited = GetEnvironmentStringsW();
    for (const wchar_t* entry = inherited; *entry; entry += lstrlenW(entry) + 1) {
        std::wstring text = entry;
        std::wstring name = nameOf(text);
        bool overridden = std::any_of(options.setEnvironment.begin(), options.setEnvironment.end(),
                                      [&](const auto& setting) { return sameName(name, widen(setting.first)); });
        if (!overridden && !isRemoved(name, options.removeEnvironment)) entries.push_back(text);
    }
    FreeEnvironmentStringsW(inherited);
    // A setting given again later replaces the earlier one.
    const auto& settings = options.setEnvironment;
    for (auto setting = settings.begin(); setting != settings.end(); ++setting) {
        bool replaced = std::any_of(setting + 1, settings.end(),
                                    [&](const auto& later) { return sameName(widen(later.first), widen(setting->first)); });
        if (!replaced) entries.push_back(widen(setting->first + "=" + setting->second));
    }
    std::sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
        return lstrcmpiW(nameOf(a).c_str(), nameOf(b).c_str()) < 0;
    });

    std::wstring block;
    for (const std::wstring& entry : entries) block += entry + L'\0';
    return block + L'\0';
}

// Printed once the program has ended, so that a failing test shows what its program said.
void printBoxes(const std::wstring& commandLine, const std::vector<SeenMessageBox>& boxes)
{
    for (const SeenMessageBox& box : boxes)
        std::printf("message box of %s: \"%s\" %s\n", narrow(commandLine, CP_UTF8).c_str(),
                    narrow(box.caption, CP_UTF8).c_str(), narrow(box.text, CP_UTF8).c_str());
}

}  // namespace

const std::vector<std::string> machineLaunchVariables = {"STUBJVM_*", "JAVA_HOME", "JRE_HOME", "CLASSPATH",
                                                           "CLASS_PATH", "NUV_TRACE"};

const std::vector<std::string> windowLibraries = {"user32.dll", "gdi32.dll", "imm32.dll"};

bool ProcessResult::loaded(const std::string& library) const
{
    return std::find(loadedLibraries.begin(), loadedLibraries.end(), library) != loadedLibraries.end();
}

ProcessResult runProcess(const std::string& program, const ProcessOptions& options)
{
    return runProcess(widen(program), options);
}

ProcessResult runProcess(const std::wstring& program, const ProcessOptions& options)
{
    ProcessResult result;
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!options.commandTail.empty()) commandLine += L" " + widen(options.commandTail);
    std::wstring environment = environmentBlock(options);
    std::wstring folder =
        options.wideWorkingDirectory.empty() ? widen(options.workingDirectory) : options.wideWorkingDirectory;

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    FileHandle output(options.outputPath.empty()
                          ? nullptr
                          : CreateFileA(options.outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    FileHandle error(options.errorPath.empty()
                         ? nullptr
                         : CreateFileA(options.errorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    FileHandle input(options.inputPath.empty()
                         ? nullptr
                         : CreateFileA(options.inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherited,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (output.valid()) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input.valid() ? input.get() : nullptr;
        startup.hStdOutput = output.get();
        startup.hStdError = error.valid() ? error.get() : output.get();
    }
    PROCESS_INFORMATION started = {};
    DWORD creationError = 0;
    auto create = [&](DWORD creationFlags) {
        BOOL created = FALSE;
        // Wine on a busy machine now and then fails a start with ERROR_INTERNAL_ERROR: tried again.
        for (int attempt = 0; attempt < 3 && !created; ++attempt) {
            if (attempt) Sleep(500);
            created = CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, output.valid(),
                                     CREATE_UNICODE_ENVIRONMENT | creationFlags, &environment[0],
                                     folder.empty() ? nullptr : folder.c_str(), &startup, &started);
            creationError = created ? 0 : GetLastError();
            if (!created && creationError != ERROR_INTERNAL_ERROR) break;
        }
        return created != FALSE;
    };
    ChildDebugger debugger;
    if (!(options.recordLibraries ? debugger.start(create) : create(0))) {
        ADD_FAILURE() << "cannot start " << narrow(commandLine) << " (error " << creationError << ")";
        return result;
    }
    FileHandle process(started.hProcess);
    FileHandle thread(started.hThread);

    MessageBoxWatcher watcher(started.dwProcessId);
    DWORD start = GetTickCount();
    while (WaitForSingleObject(process.get(), pollMilliseconds) == WAIT_TIMEOUT) {
        watcher.poll();
        if (options.onPoll) options.onPoll(started.dwProcessId);
        if (GetTickCount() - start >= options.timeoutMilliseconds) {
            TerminateProcess(process.get(), 1);
            WaitForSingleObject(process.get(), INFINITE);
            ADD_FAILURE() << narrow(commandLine) << " still ran after " << options.timeoutMilliseconds
                          << " ms and was terminated";
            result.boxes = watcher.boxes();
            printBoxes(commandLine, result.boxes);
            return result;
        }
    }
    DWORD exitCode = 0;
    GetExitCodeProcess(process.get(), &exitCode);
    result.exited = true;
    result.exitCode = exitCode;
    result.loadedLibraries = debugger.loadedLibraries();
    result.boxes = watcher.boxes();
    printBoxes(commandLine, result.boxes);
    return result;
}
