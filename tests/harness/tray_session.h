#pragma once
#include "in_process_vm.h"
#include "shell_tray_observer.h"
#include "tray_driver.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

// One stand-in shell tray, one stand-in VM and the launcher's tray thread for a whole test
// program, as in the launcher; never torn down.
struct TraySession {
    ShellTrayObserver observer;
    std::string log;
    InProcessVm vm;
    HWND trayWindow = nullptr;
    explicit TraySession(const std::string& scratchName);
};

// Tests of the tray natives in this process; what the shell receives is recorded by the
// observer. Each checks that the stand-in VM saw no misuse.
class TraySessionTest : public ::testing::Test {
protected:
    TraySessionTest();
    void SetUp() override;
    void TearDown() override;

    UINT iconId(jobject tray) const;
    std::vector<ShellNotification> sent(jobject tray) const { return s.observer.forIcon(s.trayWindow, iconId(tray)); }
    // Waits until the log has a line starting with `prefix` and returns the last such line.
    std::string callbackLine(const std::string& prefix) const;
    size_t countLines(const std::string& prefix) const;
    std::string serialOf(jobject object) const { return "#" + std::to_string(s.vm.serial(object)); }

    TraySession& s;
    TrayDriver driver;
};
