#pragma once
#include <windows.h>

// What the launcher reads of a PE image's headers.
struct PeHeaders {
    WORD machine = 0;
    // The certificate table of a signed image; the security directory holds a
    // file offset, not an address. Both 0 when there is none.
    DWORD certificateOffset = 0;
    DWORD certificateSize = 0;
};

// False when `file` does not read as a PE image. The certificate fields stay
// 0 when the optional header is too short to hold them.
bool readPeHeaders(HANDLE file, PeHeaders& headers);
