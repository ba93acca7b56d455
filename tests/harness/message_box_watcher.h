#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A message box as the watcher found it, texts in UTF-16 as shown on screen.
struct SeenMessageBox {
    std::wstring caption;
    std::wstring text;
    bool hasOwner = false;
    std::wstring ownerClass;  // window class of the owner, empty without one
    DWORD dismissedAt = 0;    // GetTickCount() when the watcher first dismissed it
    // The icon it shows, null without one. A handle of the box's process: compare it with
    // LoadIcon(nullptr, IDI_...) only for a box of the watching process.
    HICON icon = nullptr;
};

// Finds the visible top-level dialog windows (class "#32770", which message
// boxes are) of one process, records each once and dismisses it with IDOK.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(DWORD processId) : processId_(processId) {}

    // Records every box that appeared since the last call and dismisses all
    // boxes still open, new or not.
    void poll();
    const std::vector<SeenMessageBox>& boxes() const { return boxes_; }

private:
    static BOOL CALLBACK visitWindow(HWND window, LPARAM self);
    void visit(HWND window);

    DWORD processId_;
    std::vector<SeenMessageBox> boxes_;
    // Boxes already recorded; forgotten once destroyed, since handles get reused.
    std::vector<HWND> recorded_;
};
