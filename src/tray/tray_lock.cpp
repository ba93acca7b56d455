#include "tray/tray_lock.h"

namespace {

// Trivially destructible on purpose: no exit handler deletes the sections.
CRITICAL_SECTION stateSection;
CRITICAL_SECTION iconSection;

struct SectionSetup {
    SectionSetup()
    {
        InitializeCriticalSection(&stateSection);
        InitializeCriticalSection(&iconSection);
    }
};
const SectionSetup sectionSetup;

}  // namespace

TrayStateLock::TrayStateLock() { EnterCriticalSection(&stateSection); }
TrayStateLock::~TrayStateLock() { LeaveCriticalSection(&stateSection); }
IconOperationLock::IconOperationLock() { EnterCriticalSection(&iconSection); }
IconOperationLock::~IconOperationLock() { LeaveCriticalSection(&iconSection); }
