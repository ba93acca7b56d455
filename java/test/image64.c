// A PE32+ image for the packing tests, linked without -s: a symbol table, debugging sections,
// long section names, an export, base relocations and the launcher's resources (res/nuv.rc).
#include <windows.h>

static const char* volatile greeting = "packed";

__declspec(dllexport) int Java_com_kestovan_nuv_SplashScreen_nativeClose(void) { return greeting[0]; }

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show)
{
    (void)instance; (void)previous; (void)line; (void)show;
    return 0;
}
