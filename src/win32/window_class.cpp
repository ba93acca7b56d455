/*
 * Registers a window class from its name and procedure; settings not assigned stay zero.
 */
#include "win32/window_class.h"

bool registerWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure)
{
    WNDCLASSA settings = {};
    settings.lpfnWndProc = procedure;
    settings.hInstance = instance;
    settings.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Adding one keeps colour index 0 apart from a null brush.
    settings.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    settings.lpszClassName = name;
    return RegisterClassA(&settings) != 0;
}
