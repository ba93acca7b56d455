#include "script.h"

#include "class_library.h"
#include "script_steps.h"
#include "stub_log.h"
#include "system_exit.h"
#include "text_codec.h"
#include "vm.h"

#include <windows.h>

#include <cstdlib>

namespace {

const StepTable* const stepTables[] = {&generalSteps, &splashSteps, &traySteps};

const StepKind* findKind(const std::string& name)
{
    for (const StepTable* table : stepTables)
        for (std::size_t i = 0; i < table->count; ++i)
            if (name == table->kinds[i].name) return &table->kinds[i];
    return nullptr;
}

std::string described(const ScriptStep& step)
{
    std::string text = step.name;
    for (const std::string& word : step.arguments) text += " " + word;
    return text;
}

// arguments[0] exists because readScript drops a sleep step that does not have exactly one word.
void sleepStep(Thread&, const std::vector<std::string>& arguments, ScriptState&) { Sleep(integerWord(arguments[0])); }

// The tick count, which every process of the machine shares, for tests that time what they see.
void tickStep(Thread&, const std::vector<std::string>&, ScriptState&)
{
    logLine("tick=" + std::to_string(GetTickCount()));
}

void exitStep(Thread&, const std::vector<std::string>& arguments, ScriptState&) { systemExit(integerWord(arguments[0])); }

// A line as System.out or System.err writes it.
void writeLine(DWORD stream, const std::string& line)
{
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(stream), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// "_" stands for a space in a step's word.
std::string spaced(std::string word)
{
    for (char& c : word)
        if (c == '_') c = ' ';
    return word;
}

void outStep(Thread&, const std::vector<std::string>& arguments, ScriptState&)
{
    writeLine(STD_OUTPUT_HANDLE, spaced(arguments[0]));
}

void errStep(Thread&, const std::vector<std::string>& arguments, ScriptState&)
{
    writeLine(STD_ERROR_HANDLE, spaced(arguments[0]));
}

// One line of standard input, without its line end, written back to standard output after "read ".
void echoStep(Thread&, const std::vector<std::string>&, ScriptState&)
{
    std::string line;
    char c;
    DWORD count = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &count, nullptr) && count == 1 && c != '\n')
        if (c != '\r') line += c;
    writeLine(STD_OUTPUT_HANDLE, "read " + line);
}

const StepKind generalKinds[] = {
    {"sleep", 1, sleepStep},
    {"exit", 1, exitStep},
    {"tick", 0, tickStep},
    {"out", 1, outStep},
    {"err", 1, errStep},
    {"echo", 0, echoStep},
};

}  // namespace

// A const object is local to its file by default; the extern declaration in script_steps.h is what
// lets other files link to this one.
const StepTable generalSteps = {generalKinds, sizeof generalKinds / sizeof generalKinds[0]};

std::vector<ScriptStep> readScript(const std::string& text)
{
    std::vector<ScriptStep> script;
    for (const std::string& entry : splitNonEmpty(text, ';')) {
        std::vector<std::string> words = splitNonEmpty(entry, ' ');
        // An entry of spaces alone, as in "tick; ;tick", has no words and is passed over without a
        // violation.
        if (words.empty()) continue;
        ScriptStep step{words[0], std::vector<std::string>(words.begin() + 1, words.end())};
        const StepKind* kind = findKind(step.name);
        if (!kind) reportViolation("scenario: unknown script step '" + step.name + "'");
        else if (static_cast<int>(step.arguments.size()) != kind->wordCount)
            reportViolation("scenario: script step '" + described(step) + "' needs " +
                            std::to_string(kind->wordCount) + " words");
        else script.push_back(step);
    }
    return script;
}

void runScript(Thread& thread, const std::vector<ScriptStep>& script)
{
    ScriptState state;
    for (const ScriptStep& step : script) {
        logLine("script " + described(step));
        findKind(step.name)->run(thread, step.arguments, state);
        // Taken only after the step has returned, so that a step which sleeps or calls native code
        // does not keep other threads from the lock. It is released again at the end of each
        // round.
        StubLock held;
        if (thread.pending) {
            logLine("script stopped: " + dottedName(thread.pending->type->name) + " pending");
            return;
        }
    }
}

int integerWord(const std::string& word) { return std::atoi(word.c_str()); }

Class* usedClass(Thread& thread, const char* internalName)
{
    StubLock held;
    std::string supplier;
    Class* type = loadClass(internalName, supplier);
    if (!type) {
        throwNew(thread, "java/lang/NoClassDefFoundError", internalName);
        return nullptr;
    }
    return initializeClass(thread, *type) ? type : nullptr;
}

Object* newInstance(Class* type)
{
    StubLock held;
    return vm().heap.newObject(type);
}

NativeOutcome callNativeMethod(Thread& thread, Class* type, const char* name, const char* signature,
                               Object* receiver, const std::vector<jvalue>& arguments)
{
    Method* method;
    {
        // The lock covers just the lookup; the braces release it before the native code runs. A
        // null receiver asks for a static method, any other for an instance method.
        StubLock held;
        method = vm().heap.findMethod(type, name, signature, receiver == nullptr);
    }
    if (!method || method->body) {
        reportViolation(std::string("script: ") + type->name + " has no native " + name + signature);
        return NativeOutcome();
    }
    return callNative(thread, *method, receiver, arguments);
}
