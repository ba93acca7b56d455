#include "tray/java_handle.h"

#include "text/storage.h"
#include "win32/handles.h"

#include <cstring>

namespace {

struct LiveMenu {
    jint h;
    HMENU menu;
};

// Plain data with no destructor, like the icon table: finalizers may run during the exit.
LiveMenu* liveMenus = nullptr;
int liveMenuCount = 0;
int liveMenuCapacity = 0;
jint lastMenuNumber = 0;
ProcessLock liveMenuLock;

int findEntry(jint h)
{
    for (int i = 0; i < liveMenuCount; ++i)
        if (liveMenus[i].h == h) return i;
    return -1;
}

}  // namespace

jint addLiveMenu(HMENU menu)
{
    ProcessLock::Held held(liveMenuLock);
    if (!menu || lastMenuNumber == 0x7FFFFFFF) return 0;
    if (!growStorage(liveMenus, liveMenuCapacity, liveMenuCount + 1)) return 0;
    liveMenus[liveMenuCount++] = LiveMenu{++lastMenuNumber, menu};
    return lastMenuNumber;
}

HMENU findLiveMenu(jint h)
{
    ProcessLock::Held held(liveMenuLock);
    int index = h > 0 ? findEntry(h) : -1;
    return index >= 0 ? liveMenus[index].menu : nullptr;
}

HMENU removeLiveMenu(jint h)
{
    ProcessLock::Held held(liveMenuLock);
    int index = h > 0 ? findEntry(h) : -1;
    if (index < 0) return nullptr;
    HMENU menu = liveMenus[index].menu;
    std::memmove(liveMenus + index, liveMenus + index + 1, (liveMenuCount - index - 1) * sizeof(LiveMenu));
    --liveMenuCount;
    return menu;
}
