// Script steps that use com.kestovan.nuv.SystemTray and SystemTrayMenu as an application does.
// Objects are named by the script; a text word "null" passes null, "_" stands for a space.
#include "script_steps.h"

#include "stub_log.h"
#include "text_codec.h"
#include "vm.h"

#include <windows.h>

#include <functional>

namespace {

const char trayClass[] = "com/kestovan/nuv/SystemTray";
const char menuClass[] = "com/kestovan/nuv/SystemTrayMenu";
const char fiveArguments[] = "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V";

// Local references made for one native call, deleted after it.
class CallArguments {
public:
    explicit CallArguments(Thread& thread) : thread_(thread) {}
    // Runs after the native call, when the caller's CallArguments goes out of scope, and takes the
    // lock itself because the caller does not hold it then.
    ~CallArguments()
    {
        StubLock held;
        for (jobject reference : made_) vm().references.deleteLocal(thread_, reference, "script");
    }
    CallArguments(const CallArguments&) = delete;
    CallArguments& operator=(const CallArguments&) = delete;

    // Like text and object, appends one slot and returns this object, so a chain of calls lists
    // the arguments in the order of the Java signature.
    CallArguments& integer(const std::string& word)
    {
        jvalue value{};
        value.i = integerWord(word);
        values.push_back(value);
        return *this;
    }
    // Takes the word by value because the underscores are replaced in place: "My_tip" becomes "My
    // tip". As a result a script cannot pass a literal underscore, nor the text "null".
    CallArguments& text(std::string word)
    {
        if (word == "null") return object(nullptr);
        for (char& c : word)
            if (c == '_') c = ' ';
        // object() below takes the lock again while this one is held, so StubLock has to allow
        // nesting on one thread. Holding it here keeps the new string and its reference in one
        // step.
        StubLock held;
        return object(vm().heap.newString(fromUtf8(word)));
    }
    CallArguments& object(Object* target)
    {
        StubLock held;
        jvalue value{};
        value.l = vm().references.newLocal(thread_, target);
        // A null reference is not noted for deletion, but its slot is still pushed below;
        // otherwise the later arguments would move up by one place.
        if (value.l) made_.push_back(value.l);
        values.push_back(value);
        return *this;
    }
    // The Java parameters only: the receiver is handed to callNativeMethod separately.
    std::vector<jvalue> values;

private:
    Thread& thread_;
    std::vector<jobject> made_;
};

// An unknown name is logged as a violation and gives null. Callers must therefore expect null and
// not use the result unchecked.
Object* named(ScriptState& state, const std::string& name)
{
    auto found = state.objects.find(name);
    if (found != state.objects.end()) return found->second;
    reportViolation("script: no object named " + name);
    return nullptr;
}

// The common path of the steps that call an instance method. The class is checked before the name,
// so a class that cannot be used does not also cause a complaint about the object. Without a
// target nothing is called and no argument is made. fill is left out for methods without
// parameters.
void callOn(Thread& thread, ScriptState& state, const char* className, const std::string& name, const char* method,
            const char* signature, const std::function<void(CallArguments&)>& fill = nullptr)
{
    Class* type = usedClass(thread, className);
    Object* target = type ? named(state, name) : nullptr;
    if (!target) return;
    // Lives until callNativeMethod has returned, so the references stay valid during the native
    // call and are deleted right after it.
    CallArguments arguments(thread);
    if (fill) fill(arguments);
    callNativeMethod(thread, type, method, signature, target, arguments.values);
}

// tray.new NAME ICON TIP INFO TITLE TYPE: new SystemTray(...), whose constructor calls init.
void newTray(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    Class* type = usedClass(thread, trayClass);
    if (!type) return;
    Object* tray = newInstance(type);
    // Stored before init is called, because callOn finds its target by name in this map. A name
    // used a second time now means the new object.
    state.objects[words[0]] = tray;
    logLine("tray.new " + words[0] + " object=" + std::to_string(tray->serial));
    callOn(thread, state, trayClass, words[0], "init", fiveArguments, [&](CallArguments& arguments) {
        arguments.integer(words[1]).text(words[2]).text(words[3]).text(words[4]).integer(words[5]);
    });
}

// Uses the same word order and the same signature as tray.new, but on a tray the script has
// already named.
void changeTray(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    callOn(thread, state, trayClass, words[0], "Change", fiveArguments, [&](CallArguments& arguments) {
        arguments.integer(words[1]).text(words[2]).text(words[3]).text(words[4]).integer(words[5]);
    });
}

void showTray(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    callOn(thread, state, trayClass, words[0], "Show", "()V");
}

void hideTray(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    callOn(thread, state, trayClass, words[0], "Hide", "()V");
}

// Calls finalize directly, as no collector does it here. The name stays in state.objects, so later
// steps can still call natives on the finalized tray.
void finalizeTray(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    callOn(thread, state, trayClass, words[0], "finalize", "()V");
}

// tray.callback CLASS: SystemTray.setSystemTrayCallback(new CLASS()), or null.
void setCallback(Thread& thread, const std::vector<std::string>& words, ScriptState&)
{
    Class* type = usedClass(thread, trayClass);
    if (!type) return;
    Object* callback = nullptr;
    if (words[0] != "null") {
        // The lock covers looking up the class and creating the object, and ends with this block,
        // before the native is called.
        StubLock held;
        Class* callbackClass = vm().heap.findClass(internalName(words[0]));
        if (!callbackClass) {
            reportViolation("script: no class " + words[0]);
            return;
        }
        callback = vm().heap.newObject(callbackClass);
        logLine("tray.callback object=" + std::to_string(callback->serial));
    }
    CallArguments arguments(thread);
    arguments.object(callback);
    // The method is static, so the target is null and callOn, which needs a named object, is not
    // used.
    callNativeMethod(thread, type, "setSystemTrayCallback", "(Lcom/kestovan/nuv/SystemTrayCallback;)V", nullptr,
                     arguments.values);
}

// menu.new NAME: new SystemTrayMenu(), with its empty popups set, whose constructor calls init.
void newMenu(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    Class* type = usedClass(thread, menuClass);
    if (!type) return;
    Object* menu = newInstance(type);
    {
        // The set has to be in place before init runs below, as the field would hold it by then in
        // Java. The block releases the lock before callOn.
        StubLock held;
        Field* popups = vm().heap.findField(type, "popups", "Ljava/util/HashSet;");
        if (popups) menu->objectFields[popups] = vm().heap.newObject(vm().heap.findClass("java/util/HashSet"));
    }
    state.objects[words[0]] = menu;
    logLine("menu.new " + words[0] + " object=" + std::to_string(menu->serial));
    callOn(thread, state, menuClass, words[0], "init", "()V");
}

void appendItem(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    callOn(thread, state, menuClass, words[0], "Append", "(Ljava/lang/String;I)V",
           [&](CallArguments& arguments) { arguments.text(words[1]).integer(words[2]); });
}

void appendSubmenu(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    // Looked up before callOn so that the word "null" can mean a null submenu. The lambda refers
    // to this local, which outlives the call.
    Object* submenu = words[2] == "null" ? nullptr : named(state, words[2]);
    // Append is overloaded; the signature selects this variant, with a menu as second parameter,
    // over the one appendItem calls with an int.
    callOn(thread, state, menuClass, words[0], "Append", "(Ljava/lang/String;Lcom/kestovan/nuv/SystemTrayMenu;)V",
           [&](CallArguments& arguments) { arguments.text(words[1]).object(submenu); });
}

void appendSeparator(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    callOn(thread, state, menuClass, words[0], "AppendSeparator", "()V");
}

void popupMenu(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    callOn(thread, state, menuClass, words[0], "Popup", "()V");
    // Written after Popup has come back, so its place in the log shows what happened while the
    // menu was open and what came later.
    logLine("menu.popup returned " + words[0]);
}

void finalizeMenu(Thread& thread, const std::vector<std::string>& words, ScriptState& state)
{
    callOn(thread, state, menuClass, words[0], "finalize", "()V");
}

// cursor X Y: moves the mouse, so that a menu pops up where a user would have clicked.
void moveCursor(Thread&, const std::vector<std::string>& words, ScriptState&)
{
    SetCursorPos(integerWord(words[0]), integerWord(words[1]));
}

// The number is how many words the step reads after its name. It must cover the highest index its
// function uses: tray.new reads words[5], so it needs 6.
const StepKind kinds[] = {
    {"tray.new", 6, newTray},
    {"tray.show", 1, showTray},
    {"tray.hide", 1, hideTray},
    {"tray.change", 6, changeTray},
    {"tray.finalize", 1, finalizeTray},
    {"tray.callback", 1, setCallback},
    {"menu.new", 1, newMenu},
    {"menu.append", 3, appendItem},
    {"menu.submenu", 3, appendSubmenu},
    {"menu.separator", 1, appendSeparator},
    {"menu.popup", 1, popupMenu},
    {"menu.finalize", 1, finalizeMenu},
    {"cursor", 2, moveCursor},
};

}  // namespace

// The count is taken from the array, so a new row needs no other change here.
const StepTable traySteps = {kinds, sizeof kinds / sizeof kinds[0]};
