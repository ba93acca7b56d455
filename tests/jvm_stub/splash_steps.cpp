// Script steps that use com.kestovan.nuv.SplashScreen as an application does.
#include "script_steps.h"

#include "stub_log.h"

namespace {

const char splashClass[] = "com/kestovan/nuv/SplashScreen";

// SplashScreen.getSplashScreen(); the object it gives serves the later steps.
void getSplash(Thread& thread, const std::vector<std::string>&, ScriptState& state)
{
    // Null here means an exception is pending, which makes runScript stop after this step.
    Class* type = usedClass(thread, splashClass);
    if (!type) return;
    // The null receiver makes callNativeMethod look for a static method.
    NativeOutcome outcome = callNativeMethod(thread, type, "nativeGetSplashScreen", "()Lcom/kestovan/nuv/SplashScreen;",
                                             nullptr);
    if (!outcome.called) return;
    logLine("splash.get " + (outcome.object ? "object=" + std::to_string(outcome.object->serial) : "null"));
    // A null result leaves the object of an earlier splash.get in place.
    if (outcome.object) state.objects["splash"] = outcome.object;
}

// The object of the last splash.get that gave one, else new SplashScreen().
Object* splashObject(Thread& thread, ScriptState& state, Class*& type)
{
    // Set even when a stored object is reused, since the callers look up their native method in
    // it.
    type = usedClass(thread, splashClass);
    if (!type) return nullptr;
    auto found = state.objects.find("splash");
    // A new instance is not put into the state, so without an earlier splash.get that gave an
    // object, splash.autoClose and splash.close work on two different objects.
    return found != state.objects.end() ? found->second : newInstance(type);
}

void autoClose(Thread& thread, const std::vector<std::string>& arguments, ScriptState& state)
{
    Class* type;
    Object* splash = splashObject(thread, state, type);
    jvalue milliseconds{};
    milliseconds.i = integerWord(arguments[0]);
    if (splash) callNativeMethod(thread, type, "nativeAutoClose", "(I)V", splash, {milliseconds});
}

void close(Thread& thread, const std::vector<std::string>&, ScriptState& state)
{
    Class* type;
    Object* splash = splashObject(thread, state, type);
    if (splash) callNativeMethod(thread, type, "nativeClose", "()V", splash);
}

const StepKind kinds[] = {
    {"splash.get", 0, getSplash},
    {"splash.autoClose", 1, autoClose},
    {"splash.close", 0, close},
};

}  // namespace

const StepTable splashSteps = {kinds, sizeof kinds / sizeof kinds[0]};
