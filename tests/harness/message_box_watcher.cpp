#include "message_box_watcher.h"

#include <algorithm>

namespace {

std::wstring windowText(HWND window)
{
    int length = GetWindowTextLengthW(window);
    if (length <= 0) return std::wstring();
    // The extra character is room for the terminator; the resize then cuts the text to what was
    // copied.
    std::wstring text(length + 1, L'\0');
    text.resize(GetWindowTextW(window, &text[0], length + 1));
    return text;
}

bool hasClass(HWND window, const wchar_t* className)
{
    wchar_t name[64];
    return GetClassNameW(window, name, 64) && lstrcmpiW(name, className) == 0;
}

// The static control that holds a message box's text, on Windows and Wine alike.
const int messageTextControl = 0xFFFF;

BOOL CALLBACK findIcon(HWND child, LPARAM found)
{
    // The icon control's id differs between Windows and Wine; its style does not.
    if (!hasClass(child, L"Static") || (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) return TRUE;
    *reinterpret_cast<HICON*>(found) = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
    return FALSE;
}

}  // namespace

void MessageBoxWatcher::poll()
{
    // This has to precede the enumeration: a new box with a reused handle would otherwise pass for
    // one already recorded.
    recorded_.erase(std::remove_if(recorded_.begin(), recorded_.end(), [](HWND box) { return !IsWindow(box); }),
                    recorded_.end());
    EnumWindows(visitWindow, reinterpret_cast<LPARAM>(this));
}

BOOL CALLBACK MessageBoxWatcher::visitWindow(HWND window, LPARAM self)
{
    reinterpret_cast<MessageBoxWatcher*>(self)->visit(window);
    return TRUE;
}

void MessageBoxWatcher::visit(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // A box becomes visible only after its texts are set.
    if (processId != processId_ || !hasClass(window, L"#32770") || !IsWindowVisible(window)) return;
    if (std::find(recorded_.begin(), recorded_.end(), window) == recorded_.end()) {
        SeenMessageBox box;
        box.caption = windowText(window);
        box.text = windowText(GetDlgItem(window, messageTextControl));
        HWND owner = GetWindow(window, GW_OWNER);
        box.hasOwner = owner != nullptr;
        wchar_t ownerClass[64] = L"";
        if (owner) GetClassNameW(owner, ownerClass, 64);
        box.ownerClass = ownerClass;
        EnumChildWindows(window, findIcon, reinterpret_cast<LPARAM>(&box.icon));
        box.dismissedAt = GetTickCount();
        boxes_.push_back(box);
        recorded_.push_back(window);
    }
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
