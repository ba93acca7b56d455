#include "native_lookup.h"

namespace {

void* lookUp(HMODULE module, const std::string& name)
{
    if (name.empty()) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, name.c_str()));
}

[[maybe_unused]] std::string decorated(const std::string& name, int argumentBytes)
{
    return name.empty() ? name : "_" + name + "@" + std::to_string(argumentBytes);
}

}  // namespace

void* findNativeMethod(HMODULE module, const std::string& shortName, const std::string& longName, int argumentBytes)
{
#ifdef _WIN64
    (void)argumentBytes;
    const std::string candidates[] = {shortName, longName};
#else
    const std::string candidates[] = {decorated(shortName, argumentBytes), decorated(longName, argumentBytes),
                                      shortName, longName};
#endif
    for (const std::string& name : candidates)
        if (void* function = lookUp(module, name)) return function;
    return nullptr;
}
