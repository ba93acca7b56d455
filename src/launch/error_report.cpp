#include "launch/error_report.h"

#include "splash/splash.h"
#include "text/code_page.h"
#include "trace/trace.h"

#include <cstdarg>
#include <cstdio>

namespace {

const int formatCapacity = 1024;
const int splashCloseAfterError = 100;

// Entry `index` of a string-table block of `count` units: each entry is a unit
// count and that many units. Positions outside the block read as 0 and the
// text is clipped to the block, so a short or malformed block is never
// read beyond its end.
TextBuffer blockEntry(const WORD* units, int count, int index)
{
    auto unit = [&](int position) { return position >= 0 && position < count ? units[position] : 0; };
    int position = 0;
    for (int i = 0; i < index; ++i) position += unit(position) + 1;
    int length = unit(position);
    int available = count - position - 1;
    if (length > available) length = available;
    if (length <= 0) return TextBuffer();
    return wideToNarrow(reinterpret_cast<const wchar_t*>(units + position + 1), length);
}

}  // namespace

bool loadResourceString(int id, TextBuffer& out, HMODULE module)
{
    out.clear();
    WORD block = static_cast<WORD>((id >> 4) + 1);
    HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(block), RT_STRING);
    if (!resource) return false;
    const void* bytes = LockResource(LoadResource(module, resource));
    int count = bytes ? static_cast<int>(SizeofResource(module, resource) / 2) : 0;
    out = blockEntry(static_cast<const WORD*>(bytes), count, id & 15);
    return true;
}

void formatText(TextBuffer& out, const char* format, ...)
{
    out.reserve(formatCapacity);
    va_list arguments;
    va_start(arguments, format);
    // The C runtime's own formatter: measured first, so a longer result grows
    // the buffer instead of being cut or overflowing it.
    va_list measuring;
    va_copy(measuring, arguments);
    int needed = _vscprintf(format, measuring);
    va_end(measuring);
    if (needed < 0 || !out.setLength(needed) || !out.data()) {
        out.clear();
    } else {
        _vsnprintf(out.data(), needed + 1, format, arguments);
    }
    va_end(arguments);
}

TextBuffer launchErrorText(LaunchError code, int vmMajor, int vmMinor, int requiredMajor,
                           int requiredMinor, HMODULE module, const char* detail)
{
    TextBuffer message;
    loadResourceString(code, message, module);
    TextBuffer formatted;
    if (code == VersionTooLow)
        formatText(formatted, message.c_str(), vmMajor, vmMinor, requiredMajor, requiredMinor);
    else if (code == RuntimeNot32Bit || code == RuntimeNot64Bit || code == MainClassNotLoadable)
        formatText(formatted, message.c_str(), detail);
    else
        return message;
    return formatted;
}

void showMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    // The owner (the splash) may have closed since its handle was read; the
    // box must be seen all the same. Failure is 0 (Windows) or -1 (Wine).
    if (MessageBoxA(owner, text, caption, style) <= 0 && owner) MessageBoxA(nullptr, text, caption, style);
}

void showLaunchError(LaunchError code, int vmMajor, int vmMinor, int requiredMajor, int requiredMinor,
                     const char* detail)
{
    TextBuffer message = launchErrorText(code, vmMajor, vmMinor, requiredMajor, requiredMinor, nullptr, detail);
    TextBuffer caption;
    loadResourceString(ErrorCaption, caption);
    TRACE("box  message %d shown: %s", static_cast<int>(code), message.c_str());
    showMessageBox(activeSplashWindow(), message.c_str(), caption.c_str(), MB_OK | MB_ICONWARNING);
    closeActiveSplashAfter(splashCloseAfterError);
}
