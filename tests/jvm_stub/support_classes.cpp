/*
 * Holds a table of known classes and adds the methods, fields and static initialiser of the
 * matching entry to a class of the same name. Methods marked native are added with a null body,
 * which callNativeMethod in script.cpp insists on; the others get a body that does nothing. The
 * initialiser does not run here: it is only stored in the class.
 */
#include "support_classes.h"

#include "class_library.h"
#include "vm.h"

#include <cstring>

namespace {

struct SupportMember {
    const char* name;
    const char* signature;
    bool isStatic;
    bool isNative;
};

struct SupportField {
    const char* name;
    const char* signature;
};

struct SupportClass {
    const char* name;
    std::vector<SupportMember> members;
    std::vector<SupportField> fields;
    bool loadsLauncher;
};

// Names and signatures use the internal form with slashes, and both identify a method:
// SystemTrayMenu has two Append methods that differ in their signature alone.
const SupportClass supportClasses[] = {
    {"com/kestovan/nuv/SplashScreen",
     {
         {"<init>", "()V", false, false},
         {"nativeGetSplashScreen", "()Lcom/kestovan/nuv/SplashScreen;", true, true},
         {"nativeAutoClose", "(I)V", false, true},
         {"nativeClose", "()V", false, true},
     },
     {},
     true},
    {"com/kestovan/nuv/SystemTray",
     {
         {"init", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", false, true},
         {"Change", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", false, true},
         {"Show", "()V", false, true},
         {"Hide", "()V", false, true},
         {"finalize", "()V", false, true},
         {"setSystemTrayCallback", "(Lcom/kestovan/nuv/SystemTrayCallback;)V", true, true},
     },
     {{"h", "I"}},
     true},
    {"com/kestovan/nuv/SystemTrayMenu",
     {
         {"init", "()V", false, true},
         {"Append", "(Ljava/lang/String;I)V", false, true},
         {"Append", "(Ljava/lang/String;Lcom/kestovan/nuv/SystemTrayMenu;)V", false, true},
         {"AppendSeparator", "()V", false, true},
         {"Popup", "()V", false, true},
         {"finalize", "()V", false, true},
     },
     {{"h", "I"}, {"popups", "Ljava/util/HashSet;"}},
     true},
    {"com/kestovan/nuv/SystemTrayCallback", {}, {}, false},
};

// The constructors that use this body return void, so the zeroed jvalue is just a placeholder.
jvalue emptyBody(Thread&, const Method&, const jvalue*) { return jvalue{}; }

bool loadLauncher(Thread& thread)
{
    auto path = vm().properties.find("nuv.app.path");
    // Without the property there is nothing to load and the initialiser succeeds; otherwise
    // loadLibrary decides the result.
    return path == vm().properties.end() || loadLibrary(thread, path->second);
}

}  // namespace

void defineSupportMembers(Heap& heap, Class& type)
{
    for (const SupportClass& support : supportClasses) {
        if (type.name != support.name) continue;
        for (const SupportMember& member : support.members)
            heap.addMethod(&type, member.name, member.signature, member.isStatic,
                           member.isNative ? nullptr : emptyBody);
        for (const SupportField& field : support.fields) heap.addField(&type, field.name, field.signature);
        // SystemTrayCallback has no members, no fields and no initialiser in the table, so its
        // match changes nothing.
        if (support.loadsLauncher) type.staticInitializer = loadLauncher;
    }
}
