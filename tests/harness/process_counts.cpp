/*
 * Asks the system for its counters first and, when they give 0, probes the possible handle values
 * one by one.
 */
#include "process_counts.h"

DWORD openHandles()
{
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count) return count;
    DWORD flags;
    // Probes 4, 8 and so on up to 0xFFFC, skipping the null handle.
    for (ULONG_PTR value = 4; value < 0x10000; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

int liveGdiObjects()
{
    int counted = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    if (counted) return counted;
    for (unsigned index = 1; index < 0x10000; ++index)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(index)))) ++counted;
    return counted;
}
