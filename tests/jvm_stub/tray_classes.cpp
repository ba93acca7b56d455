#include "tray_classes.h"

#include "system_exit.h"
#include "vm.h"

#include <algorithm>
#include <atomic>

namespace {

std::string describe(const Object* object) { return object ? "#" + std::to_string(object->serial) : "null"; }

jvalue hashSetAdd(Thread& thread, const Method&, const jvalue* arguments)
{
    jvalue result{};
    Object *set, *element;
    if (!resolveArgument(thread, arguments[0].l, "HashSet.add", set) ||
        !resolveArgument(thread, arguments[1].l, "HashSet.add", element))
        return result;
    // Elements are compared by address, not by equals(): adding one object twice logs result=1,
    // then result=0, and leaves one element.
    bool added = std::find(set->elements.begin(), set->elements.end(), element) == set->elements.end();
    if (added) set->elements.push_back(element);
    logLine("HashSet.add set=" + describe(set) + " element=" + describe(element) + " result=" + (added ? "1" : "0"));
    result.z = added ? JNI_TRUE : JNI_FALSE;
    return result;
}

// OnMouseClick(SystemTray, int) of a recording callback.
jvalue recordMouseClick(Thread& thread, const Method&, const jvalue* arguments)
{
    Object *self, *tray;
    if (!resolveArgument(thread, arguments[0].l, "OnMouseClick", self) ||
        !resolveArgument(thread, arguments[1].l, "OnMouseClick", tray))
        return jvalue{};
    Class* trayClass = vm().heap.findClass("com/kestovan/nuv/SystemTray");
    // A null tray passes this check and is logged as "null". The violation does not end the call,
    // so the line below is logged for a wrong object too.
    if (tray && (!trayClass || !vm().heap.isInstance(tray, trayClass)))
        reportViolation("OnMouseClick: argument is an object of " + tray->type->name);
    logLine("OnMouseClick callback=" + describe(self) + " tray=" + describe(tray) +
            " message=" + std::to_string(arguments[2].i) + " thread=" + thread.name);
    return jvalue{};
}

jvalue recordMenuCommand(Thread& thread, const Method&, const jvalue* arguments)
{
    Object* self;
    if (!resolveArgument(thread, arguments[0].l, "OnMenuCommand", self)) return jvalue{};
    logLine("OnMenuCommand callback=" + describe(self) + " id=" + std::to_string(arguments[1].i) +
            " thread=" + thread.name);
    return jvalue{};
}

std::atomic<int> menuClicks{0};

// OnMouseClick(SystemTray, int) of a callback that pops a menu up on a right click: the thread
// dispatches its messages, as a menu's loop does, until another notification has come through
// that loop (or 60 s passed), so a busy machine cannot end the loop before it arrives.
jvalue clickOpensMenu(Thread& thread, const Method& method, const jvalue* arguments)
{
    recordMouseClick(thread, method, arguments);
    int clicksBefore = menuClicks++;
    if (arguments[2].i != 517) return jvalue{};
    DWORD end = GetTickCount() + 60000;
    for (DWORD now = GetTickCount(); static_cast<int>(end - now) > 0 && menuClicks == clicksBefore + 1;
         now = GetTickCount()) {
        // Input already queued counts too: the notification may have come before the loop began.
        MsgWaitForMultipleObjectsEx(0, nullptr, end - now, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    logLine("menu loop ended thread=" + thread.name);
    return jvalue{};
}

// OnMenuCommand(int) of an exiting callback: System.exit(id).
jvalue exitFromMenuCommand(Thread& thread, const Method&, const jvalue* arguments)
{
    logLine("OnMenuCommand exits thread=" + thread.name);
    systemExit(arguments[1].i);
}

// Serves both callback methods, taking the name from method. The exception is only left pending on
// the thread; the body itself returns normally.
jvalue throwFromCallback(Thread& thread, const Method& method, const jvalue*)
{
    logLine(method.name + " throws thread=" + thread.name);
    throwNew(thread, "java/lang/RuntimeException", "thrown by " + method.name);
    return jvalue{};
}

}  // namespace

void defineTrayClasses(Heap& heap)
{
    heap.define("java/lang/NoSuchFieldError", "java/lang/IncompatibleClassChangeError");
    Class* set = heap.define("java/util/HashSet", "java/lang/Object");
    heap.addMethod(set, "add", "(Ljava/lang/Object;)Z", false, hashSetAdd);

    const char mouseSignature[] = "(Lcom/kestovan/nuv/SystemTray;I)V";
    Class* recording = heap.define("nuvtest/RecordingCallback", "java/lang/Object");
    heap.addMethod(recording, "OnMouseClick", mouseSignature, false, recordMouseClick);
    heap.addMethod(recording, "OnMenuCommand", "(I)V", false, recordMenuCommand);
    Class* menu = heap.define("nuvtest/MenuCallback", "java/lang/Object");
    heap.addMethod(menu, "OnMouseClick", mouseSignature, false, clickOpensMenu);
    heap.addMethod(menu, "OnMenuCommand", "(I)V", false, recordMenuCommand);
    Class* exiting = heap.define("nuvtest/ExitingCallback", "java/lang/Object");
    heap.addMethod(exiting, "OnMouseClick", mouseSignature, false, recordMouseClick);
    heap.addMethod(exiting, "OnMenuCommand", "(I)V", false, exitFromMenuCommand);
    Class* throwing = heap.define("nuvtest/ThrowingCallback", "java/lang/Object");
    heap.addMethod(throwing, "OnMouseClick", mouseSignature, false, throwFromCallback);
    heap.addMethod(throwing, "OnMenuCommand", "(I)V", false, throwFromCallback);
    // An object without the callback methods, and classes without the fields the natives need.
    heap.define("nuvtest/Plain", "java/lang/Object");
    Class* wrongHandle = heap.define("nuvtest/LongHandle", "java/lang/Object");
    heap.addField(wrongHandle, "h", "J");
    Class* intHandle = heap.define("nuvtest/IntHandle", "java/lang/Object");
    heap.addField(intHandle, "h", "I");
}

Object* constructObject(const std::string& className)
{
    Class* type = vm().heap.findClass(className);
    // A class with an element type is an array class and is refused. The interface is recognised
    // by its name alone.
    if (!type || type->element || className == "com/kestovan/nuv/SystemTrayCallback") return nullptr;
    Object* object = vm().heap.newObject(type);
    if (className == "com/kestovan/nuv/SystemTrayMenu") {
        Field* popups = vm().heap.findField(type, "popups", "Ljava/util/HashSet;");
        if (popups) object->objectFields[popups] = vm().heap.newObject(vm().heap.findClass("java/util/HashSet"));
    }
    return object;
}
