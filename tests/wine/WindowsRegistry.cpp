/*
 * Adapts the Registry interface to the ANSI registry calls of advapi32. On the way in, integer
 * handles and roots become HKEY values; on the way out, handles, types and sizes are copied back
 * into the caller's integers. A handle from RegOpenKeyExA serves RegQueryValueExA and is released
 * by RegCloseKey.
 */
#include "WindowsRegistry.h"

#include <windows.h>

namespace {
// Handles travel as integers. A predefined root such as 0x80000002 is a sign-extended
// 32-bit value, so on 64 bits it must widen through LONG, not zero-extend.
HKEY keyFrom(registry::Handle handle) {
    return reinterpret_cast<HKEY>(handle);
}
HKEY rootFrom(std::int32_t root) {
    return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<LONG_PTR>(root)));
}
} // namespace

registry::Status WindowsRegistry::RegOpenKeyExA(std::int32_t root, const std::string& subKey,
                                                std::uint32_t options, std::uint32_t samDesired,
                                                registry::Handle& result) {
    HKEY opened = nullptr;
    const LONG status =
        ::RegOpenKeyExA(rootFrom(root), subKey.c_str(), options, samDesired, &opened);
    // result is written only on success, so after a failed open the caller's handle keeps whatever
    // it held.
    if (status == ERROR_SUCCESS)
        result = reinterpret_cast<registry::Handle>(opened);
    return status;
}

registry::Status WindowsRegistry::RegQueryValueExA(registry::Handle key,
                                                   const std::string& valueName,
                                                   std::uint32_t* reserved, std::uint32_t& type,
                                                   unsigned char* data, std::uint32_t& size) {
    DWORD valueType = 0;
    DWORD length = size;
    const LONG status =
        ::RegQueryValueExA(keyFrom(key), valueName.c_str(), reinterpret_cast<LPDWORD>(reserved),
                           &valueType, data, &length);
    // Type and size are copied back whatever status the call returned, not only on success.
    type = valueType;
    size = length;
    return status;
}

registry::Status WindowsRegistry::RegCloseKey(registry::Handle key) {
    return ::RegCloseKey(keyFrom(key));
}
