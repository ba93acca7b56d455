// Loads a packed program as an image and reports, one line each, what Windows' own resource
// functions find in it: resource_probe FILE [ICON_ID...]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Prints the size and then every pixel on one line, preceded by the number of rows GetDIBits
// copied, so a failed copy shows as 0.
void reportBitmap(HMODULE module)
{
    HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(100));
    if (!bitmap) { std::printf("bitmap 100 missing\n"); return; }
    BITMAP info;
    GetObjectA(bitmap, sizeof info, &info);
    std::printf("bitmap 100 %ldx%ld\n", info.bmWidth, info.bmHeight);
    // Top-down 32-bit rows, so the Java side can compare them with the source image.
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = -info.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    // Rows of 32-bit pixels need no padding, so width times height is the exact buffer size.
    std::vector<unsigned> pixels(size_t(info.bmWidth) * info.bmHeight);
    HDC screen = GetDC(nullptr);
    int rows = GetDIBits(screen, bitmap, 0, info.bmHeight, pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    std::printf("pixels %d", rows);
    // The mask drops the unused top byte; what remains prints as rrggbb.
    for (unsigned pixel : pixels) std::printf(" %06x", pixel & 0xFFFFFF);
    std::printf("\n");
    DeleteObject(bitmap);
}

// As the tray natives load an icon: by id, 16 x 16, default colours.
void reportIcon(HMODULE module, int id)
{
    HICON icon = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    if (!icon) { std::printf("icon %d missing\n", id); return; }
    ICONINFO info;
    GetIconInfo(icon, &info);
    BITMAP colour = {};
    // A black-and-white icon has no colour bitmap. Its mask then holds two images stacked, so a 16
    // x 16 icon of that kind is reported as 16x32.
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof colour, &colour);
    std::printf("icon %d %ldx%ld\n", id, colour.bmWidth, colour.bmHeight);
    // GetIconInfo hands out new bitmaps that the caller must delete; destroying the icon does not
    // free them.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
}

// Reads the version block through the file's path, independently of the module loaded in main.
void reportVersion(const char* path)
{
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (!size) { std::printf("version missing\n"); return; }
    std::vector<char> block(size);
    GetFileVersionInfoA(path, 0, size, block.data());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // Each DWORD packs two parts: 0x00010002 in dwFileVersionMS prints as 1.2.
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
        std::printf("fixed %lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16, fixed->dwFileVersionMS & 0xFFFF,
                    fixed->dwFileVersionLS >> 16, fixed->dwFileVersionLS & 0xFFFF);
    const char* keys[] = {"FileVersion", "ProductVersion", "ProductName", "CompanyName",
                          "FileDescription", "LegalCopyright", "OriginalFilename"};
    // Only the 040904B0 string table is queried; a key absent from it prints no line.
    for (const char* key : keys) {
        char query[80];
        std::snprintf(query, sizeof query, "\\StringFileInfo\\040904B0\\%s", key);
        char* text = nullptr;
        if (VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&text), &length) && text)
            std::printf("version %s=%s\n", key, text);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    HMODULE module = LoadLibraryExA(argv[1], nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (module) {
        std::printf("image loaded\n");
    } else {
        // A 32-bit process maps a 64-bit image only as a data file, which is enough for its resources.
        DWORD error = GetLastError();
        module = LoadLibraryExA(argv[1], nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!module) { std::printf("image refused %lu\n", error); return 1; }
        std::printf("image loaded for its resources\n");
    }
    char text[256];
    for (int id = 1; id <= 10; id++)
        if (LoadStringA(module, id, text, sizeof text) > 0) std::printf("string %d %s\n", id, text);
    reportBitmap(module);
    for (int i = 2; i < argc; i++) reportIcon(module, std::atoi(argv[i]));
    reportVersion(argv[1]);
    FreeLibrary(module);
    return 0;
}
