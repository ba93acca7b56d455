#include "launch/error_report.h"
#include "launch/launch_end.h"
#include "splash/splash.h"
#include "text/code_page.h"
#include "trace/trace.h"

#include <windows.h>

namespace {

const int splashCloseAfterError = 100;

// A console shows text in its output code page; a file or pipe gets the ANSI code page, as
// Java itself writes there.
TextBuffer forStandardError(HANDLE stream, const TextBuffer& message)
{
    DWORD mode;
    UINT codePage = GetConsoleMode(stream, &mode) ? GetConsoleOutputCP() : GetACP();
    if (codePage == GetACP()) return TextBuffer(message);
    WideTextBuffer units;
    narrowToWide(message.c_str(), message.length(), units);
    return wideToCodePage(units.c_str(), units.length(), codePage);
}

void writeErrorLine(TextBuffer line)
{
    // One line, whatever an exception's text holds.
    for (int i = 0; i < line.length(); ++i)
        if (line[i] == '\r' || line[i] == '\n') line.data()[i] = ' ';
    HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
    if (!stream || stream == INVALID_HANDLE_VALUE) return;
    TextBuffer text = forStandardError(stream, line);
    text.append("\r\n");
    DWORD written;
    WriteFile(stream, text.c_str(), static_cast<DWORD>(text.length()), &written, nullptr);
}

}  // namespace

int endOnConsole(const LaunchOutcome& outcome)
{
    if (outcome.result == LaunchSucceeded) return outcome.mainThrew ? consoleExceptionStatus : 0;
    TextBuffer message = launchErrorText(outcome.result, outcome.vmMajor, outcome.vmMinor, outcome.requiredMajor,
                                         outcome.requiredMinor, nullptr, outcome.detail);
    TRACE("console  message %d written to standard error: %s", static_cast<int>(outcome.result), message.c_str());
    writeErrorLine(message);
    closeActiveSplashAfter(splashCloseAfterError);
    return consoleFailureStatus;
}
