#include "stub_jvm.h"

#include <algorithm>

#include "test_files.h"

std::string stubJvmPath() { return binFolder() + "stubjvm\\jvm.dll"; }
std::string stubJvmNoExportPath() { return binFolder() + "stubjvm-noexport\\jvm.dll"; }
std::string stubJvmDependencyPath() { return binFolder() + "stubjvm-dep\\bin\\client\\jvm.dll"; }
std::string stubNativesPath() { return binFolder() + "stubnatives\\stubnatives.dll"; }
std::string stubSplashNativesPath() { return binFolder() + "stubnatives\\stubsplashnatives.dll"; }

int stubJvmReadOut(const std::string& dllPath, const char* exportName)
{
    // This neither loads the DLL nor adds a reference, so the module has to stay loaded by someone
    // else during the call.
    HMODULE module = GetModuleHandleA(dllPath.c_str());
    FARPROC function = module ? GetProcAddress(module, exportName) : nullptr;
    return function ? reinterpret_cast<int (*)()>(reinterpret_cast<void (*)()>(function))() : -1;
}

void clearStubJvmScenario()
{
    for (const char* variable : {STUBJVM_LOG_VARIABLE, STUBJVM_CREATE_RESULT_VARIABLE, STUBJVM_JAVA_VERSION_VARIABLE,
                                 STUBJVM_VM_VERSION_VARIABLE, STUBJVM_SYSTEM_VARIABLE, STUBJVM_CLASSES_VARIABLE,
                                 STUBJVM_SCRIPT_VARIABLE, STUBJVM_DESTROY_DELAY_VARIABLE, STUBJVM_STAMPS_VARIABLE,
                                 STUBJVM_EXIT_VARIABLE, STUBJVM_JNI_VERSION_VARIABLE})
        SetEnvironmentVariableA(variable, nullptr);
}

void setStubJvmScenario(const char* variable, const std::string& value)
{
    SetEnvironmentVariableA(variable, value.c_str());
}

std::vector<std::string> readStubJvmLog(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text = readFile(path);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line end still counts: "a\nb" gives "a" and "b", while "a\n" gives
        // only "a".
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool logHasLine(const std::vector<std::string>& log, const std::string& line)
{
    return std::find(log.begin(), log.end(), line) != log.end();
}

std::vector<std::string> logLinesStartingWith(const std::vector<std::string>& log, const std::string& prefix)
{
    std::vector<std::string> lines;
    // A line shorter than the prefix compares unequal and is left out; an empty prefix selects
    // every line.
    for (const std::string& line : log)
        if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
}
