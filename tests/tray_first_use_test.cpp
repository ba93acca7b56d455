// The tray thread starts on the first tray call that needs its window. The tray is process-wide
// state, so this program has a VM of its own.
#include "in_process_vm.h"
#include "test_files.h"
#include "tray_driver.h"

#include "tray/java_handle.h"
#include "tray/tray.h"
#include "tray/tray_icon.h"
#include "tray/tray_thread.h"

#include <gtest/gtest.h>

namespace {

int trayWindowsOfThisProcess()
{
    int count = 0;
    for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, "DEVEZAZODE", "DEVEZAZODE"));) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == GetCurrentProcessId()) ++count;
    }
    return count;
}

struct FirstCall {
    const InProcessVm* vm;
    HANDLE go;
    HWND recorded = nullptr;
    jobject tray = nullptr;
};

// An icon made on a thread of its own, once `go` is set: the native asks for the tray window.
DWORD WINAPI makeIconAtOnce(void* argument)
{
    auto* call = static_cast<FirstCall*>(argument);
    JNIEnv* env = nullptr;
    if (call->vm->vm()->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return 1;
    TrayDriver driver(*call->vm, env);
    WaitForSingleObject(call->go, INFINITE);
    call->tray = driver.newTray(1, "first");
    TrayIcon* record = call->tray ? driver.iconRecord(call->tray) : nullptr;
    if (record) call->recorded = record->data.hWnd;
    call->vm->vm()->DetachCurrentThread();
    return 0;
}

TEST(TrayFirstUse, NoThreadBeforeTheFirstCallAndOneWindowForTwoFirstCallsAtOnce)
{
    InProcessVm vm(scratchFolder("tray_first_use") + "stub.log");
    ASSERT_TRUE(vm.env());
    startTray();
    Sleep(300);
    EXPECT_EQ(trayThreadHandle(), nullptr);
    EXPECT_EQ(trayWindowsOfThisProcess(), 0);

    HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    FirstCall calls[2] = {{&vm, go}, {&vm, go}};
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) threads[i] = CreateThread(nullptr, 0, makeIconAtOnce, &calls[i], 0, nullptr);
    Sleep(100);
    SetEvent(go);
    ASSERT_EQ(WaitForMultipleObjects(2, threads, TRUE, 30000), WAIT_OBJECT_0);
    // Each waited for the window: both icons name it, and it is the only one.
    ASSERT_TRUE(calls[0].recorded);
    EXPECT_EQ(calls[1].recorded, calls[0].recorded);
    EXPECT_EQ(trayWindow(), calls[0].recorded);
    EXPECT_EQ(trayWindowsOfThisProcess(), 1);
    EXPECT_TRUE(trayThreadHandle());

    TrayDriver driver(vm, vm.env());
    for (FirstCall& call : calls) {
        driver.finalizeTray(call.tray);
        driver.release(call.tray);
    }
    for (HANDLE thread : threads) CloseHandle(thread);
    CloseHandle(go);
    EXPECT_EQ(vm.violations(), 0);
    shutdownTray();
}

}  // namespace
