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

struct SupportClass {
    const char* name;
    std::vector<SupportMember> members;
};

const SupportClass supportClasses[] = {
    {"com/kestovan/nuv/SplashScreen",
     {
         {"<init>", "()V", false, false},
         {"nativeGetSplashScreen", "()Lcom/kestovan/nuv/SplashScreen;", true, true},
         {"nativeAutoClose", "(I)V", false, true},
         {"nativeClose", "()V", false, true},
     }},
};

jvalue emptyBody(Thread&, const Method&, const jvalue*) { return jvalue{}; }

bool loadLauncher(Thread& thread)
{
    auto path = vm().properties.find("nuv.app.path");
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
        type.staticInitializer = loadLauncher;
    }
}
