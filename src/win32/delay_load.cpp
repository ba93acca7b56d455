// Binds the launcher's delay-loaded imports (user32, gdi32, imm32) on their first call, so a
// program without splash, tray or box never loads them. Replaces the C runtime's helper of
// the same name, which carries hooks and unloading the launcher has no use for.
#include <windows.h>
#include <delayimp.h>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

template <class T> T* atRva(RVA rva) { return reinterpret_cast<T*>(reinterpret_cast<char*>(&__ImageBase) + rva); }

// As the usual helper fails: these are system DLLs, so only a damaged system gets here.
[[noreturn]] void failBinding(DWORD error)
{
    RaiseException(VcppException(ERROR_SEVERITY_ERROR, error), EXCEPTION_NONCONTINUABLE, 0, nullptr);
    ExitProcess(error);
}

}  // namespace

extern "C" FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr descriptor, FARPROC* entry)
{
    // Threads may bind at the same time: each stores the same module and the same address,
    // and a module loaded twice only holds one more reference.
    auto* module = atRva<HMODULE>(descriptor->rvaHmod);
    HMODULE library = *static_cast<HMODULE volatile*>(module);
    if (!library) {
        library = LoadLibraryA(atRva<char>(descriptor->rvaDLLName));
        if (!library) failBinding(ERROR_MOD_NOT_FOUND);
        InterlockedExchangePointer(reinterpret_cast<void**>(module), library);
    }
    auto index = reinterpret_cast<PImgThunkData>(entry) - atRva<IMAGE_THUNK_DATA>(descriptor->rvaIAT);
    const IMAGE_THUNK_DATA& name = atRva<IMAGE_THUNK_DATA>(descriptor->rvaINT)[index];
    FARPROC function = GetProcAddress(library, atRva<IMAGE_IMPORT_BY_NAME>(name.u1.AddressOfData)->Name);
    if (!function) failBinding(ERROR_PROC_NOT_FOUND);
    InterlockedExchangePointer(reinterpret_cast<void**>(entry), reinterpret_cast<void*>(function));
    return function;
}
