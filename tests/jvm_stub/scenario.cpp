#include "scenario.h"

#include "script.h"

#include "stub_jvm.h"
#include "stub_log.h"
#include "text_codec.h"

#include <windows.h>

#include <cstdlib>

namespace {

bool readVariable(const wchar_t* name, std::wstring& value)
{
    // The sizing call counts the terminating null and the second call does not: for "main" they
    // give 5 and 4, so the resize cuts the terminator off. A size of 0 means the variable does not
    // exist, and `value` then keeps what it held.
    DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) return false;
    value.assign(needed, L'\0');
    DWORD length = GetEnvironmentVariableW(name, &value[0], needed);
    value.resize(length);
    return true;
}

bool readUtf8(const wchar_t* name, std::string& value)
{
    std::wstring wide;
    if (!readVariable(name, wide)) return false;
    value = toUtf8(std::u16string(wide.begin(), wide.end()));
    return true;
}

void applyFlag(DeclaredClass& declared, const std::string& flag)
{
    const std::string threadPrefix = "thread=";
    const std::string needsPrefix = "needs=";
    if (flag == "main") declared.hasMain = true;
    else if (flag == "throws") declared.mainThrows = true;
    else if (flag == "clinit-throws") declared.initThrows = true;
    else if (flag == "newer-class-file") declared.newerClassFile = true;
    else if (flag.compare(0, needsPrefix.size(), needsPrefix) == 0)
        declared.missingDependency = internalName(flag.substr(needsPrefix.size()));
    else if (flag.compare(0, threadPrefix.size(), threadPrefix) == 0)
        declared.threadMs = std::atoi(flag.c_str() + threadPrefix.size());
    else reportViolation("scenario: unknown flag '" + flag + "' of class " + declared.name);
}

std::vector<DeclaredClass> readClasses(const std::string& text)
{
    std::vector<DeclaredClass> classes;
    for (const std::string& entry : splitNonEmpty(text, ';')) {
        DeclaredClass declared;
        // "app.Main:main,thread=50" becomes app/Main with hasMain set and threadMs 50. Without a
        // colon, substr takes the whole entry as the name and no flag is set.
        size_t colon = entry.find(':');
        declared.name = internalName(entry.substr(0, colon));
        if (colon != std::string::npos)
            for (const std::string& flag : splitNonEmpty(entry.substr(colon + 1), ',')) applyFlag(declared, flag);
        classes.push_back(declared);
    }
    return classes;
}

}  // namespace

Scenario readScenario()
{
    std::wstring logPath;
    readVariable(L"" STUBJVM_LOG_VARIABLE, logPath);
    setLogPath(logPath);

    Scenario scenario;
    std::string value;
    if (readUtf8(L"" STUBJVM_CREATE_RESULT_VARIABLE, value)) scenario.createResult = std::atoi(value.c_str());
    if (readUtf8(L"" STUBJVM_JAVA_VERSION_VARIABLE, value)) {
        scenario.hasJavaVersion = value != "null";
        scenario.javaVersion = value;
    }
    if (readUtf8(L"" STUBJVM_VM_VERSION_VARIABLE, value)) {
        scenario.hasVmVersion = value != "null";
        scenario.vmVersion = value;
    }
    if (readUtf8(L"" STUBJVM_SYSTEM_VARIABLE, value)) {
        scenario.systemHidden = value == "hidden";
        scenario.getPropertyMissing = value == "no-getProperty";
        if (!scenario.systemHidden && !scenario.getPropertyMissing)
            reportViolation("scenario: unknown " STUBJVM_SYSTEM_VARIABLE " value '" + value + "'");
    }
    if (readUtf8(L"" STUBJVM_CLASSES_VARIABLE, value)) scenario.classes = readClasses(value);
    if (readUtf8(L"" STUBJVM_SCRIPT_VARIABLE, value)) scenario.script = readScript(value);
    if (readUtf8(L"" STUBJVM_DESTROY_DELAY_VARIABLE, value)) scenario.destroyDelayMs = std::atoi(value.c_str());
    if (readUtf8(L"" STUBJVM_EXIT_VARIABLE, value)) {
        scenario.exitThroughCrt = value == "crt";
        if (value != "crt" && value != "hook") reportViolation("scenario: unknown " STUBJVM_EXIT_VARIABLE " value '" + value + "'");
    }
    if (readUtf8(L"" STUBJVM_JNI_VERSION_VARIABLE, value)) {
        if (value == "1.2") scenario.jniVersion = 0x00010002;
        else reportViolation("scenario: unknown " STUBJVM_JNI_VERSION_VARIABLE " value '" + value + "'");
    }
    return scenario;
}
